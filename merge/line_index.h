#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string_view>
#include <vector>

#include "line_end_scan.h"
#include "text_units.h"

namespace velmor {

// Where every 512th line begins, and where a line begins that lies far
// past the last place known, learnt from the bytes as they are written; and
// the longest line. Every line of the text ends with CR LF, so each LF closes
// a line. Finding a line then walks over fewer than `step` lines and fewer
// than `longestWalk` bytes, never over a line of gigabytes. For PGN's short
// lines that costs about one byte per 64 lines; text of long lines adds at
// most one entry per `farStart` bytes.
class LineIndex {
public:
    static constexpr LineCount step = 512;
    static constexpr ByteCount farStart = ByteCount{1} << 20;
    // The 64 bytes: lines closed in bulk are checked once per 64-byte block.
    static constexpr ByteCount longestWalk = farStart + 64;

    struct Mark {
        LineCount count;
        ByteCount longest;
        ByteOffset openLine;
        ByteOffset lastKnown;
        std::size_t checkpoints;
        std::size_t farStarts;
    };

    // A line and where it begins.
    struct Start {
        LineNumber line;
        ByteOffset offset;
    };

    void clear() { rollBack(Mark{0, 0, 0, 0, 1, 0}); }
    Mark mark() const { return {count_, longest_, openLine_, lastKnown_, starts_.size(), far_.size()}; }
    void rollBack(const Mark& mark)
    {
        count_ = mark.count;
        longest_ = mark.longest;
        openLine_ = mark.openLine;
        lastKnown_ = mark.lastKnown;
        starts_.resize(mark.checkpoints);
        far_.resize(mark.farStarts);
    }

    // `piece` was written at offset `at`, just after what was seen before.
    // Every byte of the text passes here, so it goes 64 bytes at a time:
    // only the first LF of a block can end a line longer than the block, so
    // the others are counted in one go unless they cross a checkpoint.
    void scan(std::string_view piece, ByteOffset at)
    {
        const char* const begin = piece.data();
        std::size_t done = 0;
        for (; piece.size() - done >= 64; done += 64) {
            std::uint64_t lfs = lineFeedMask64(begin + done);
            if (lfs == 0)
                continue;
            const ByteOffset block = at + done;
            closeLine(block + static_cast<ByteOffset>(__builtin_ctzll(lfs)));
            lfs &= lfs - 1;
            if (lfs != 0)
                closeShortLines(block, lfs);
        }
        for (; done < piece.size(); ++done)
            if (begin[done] == '\n')
                closeLine(at + done);
    }

    LineCount count() const { return count_; }
    // About the memory the index holds, for the bench to report: a deque
    // holds its elements in blocks of 512 bytes and one pointer per block.
    ByteCount bytesHeld() const
    {
        constexpr ByteCount block = 512;
        const ByteCount blocks = starts_.size() * sizeof(ByteOffset) / block + 1;
        return blocks * (block + sizeof(void*)) + far_.capacity() * sizeof(Start);
    }
    ByteCount longest() const { return longest_; }
    // The nearest indexed line at or before `line`: from there to `line`
    // lie fewer than `step` lines and fewer than `longestWalk` bytes.
    Start nearestStart(LineNumber line) const
    {
        Start nearest{line - line % step, starts_[line / step]};
        const auto after =
            std::upper_bound(far_.begin(), far_.end(), line, [](LineNumber l, const Start& s) { return l < s.line; });
        if (after != far_.begin() && std::prev(after)->line > nearest.line)
            nearest = *std::prev(after);
        return nearest;
    }

private:
    void closeLine(ByteOffset lf)
    {
        const ByteCount withCr = lf - openLine_;
        longest_ = std::max(longest_, withCr > 0 ? withCr - 1 : 0);
        openLine_ = lf + 1;
        ++count_;
        if (count_ % step == 0)
            know(openLine_);
        else
            knowIfFar();
    }

    void know(ByteOffset checkpoint)
    {
        starts_.push_back(checkpoint);
        lastKnown_ = checkpoint;
    }

    // The line just opened, when it begins far past the last place known.
    void knowIfFar()
    {
        if (openLine_ - lastKnown_ >= farStart) {
            far_.push_back({count_, openLine_});
            lastKnown_ = openLine_;
        }
    }

    // The lines that end at the LFs `lfs` of the 64 bytes at `block`, after
    // the first one there: each is shorter than the block.
    void closeShortLines(ByteOffset block, std::uint64_t lfs)
    {
        if (longest_ < 64) {  // a short line may still be the longest
            for (; lfs != 0; lfs &= lfs - 1)
                closeLine(block + static_cast<ByteOffset>(__builtin_ctzll(lfs)));
            return;
        }
        const auto closed = static_cast<LineCount>(__builtin_popcountll(lfs));
        const LineCount untilCheckpoint = step - count_ % step;
        if (closed >= untilCheckpoint) {
            std::uint64_t checkpoint = lfs;
            for (LineCount skipped = 1; skipped < untilCheckpoint; ++skipped)
                checkpoint &= checkpoint - 1;
            know(block + static_cast<ByteOffset>(__builtin_ctzll(checkpoint)) + 1);
        }
        count_ += closed;
        openLine_ = block + static_cast<ByteOffset>(63 - __builtin_clzll(lfs)) + 1;
        knowIfFar();
    }

    // A deque grows without moving what it holds, so a text of billions of
    // lines never needs its index twice over while the index grows.
    std::deque<ByteOffset> starts_{0};
    std::vector<Start> far_;  // in line order
    LineCount count_ = 0;
    ByteCount longest_ = 0;
    ByteOffset openLine_ = 0;
    ByteOffset lastKnown_ = 0;  // the last start put in the index
};

}  // namespace velmor
