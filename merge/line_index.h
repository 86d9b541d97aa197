#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "line_end_scan.h"
#include "text_units.h"

namespace velmor {

// Where every 64th line begins, where each line after a long one begins,
// and the longest line, learnt from the bytes as they are written. Every
// line of the text ends with CR LF, so each LF closes a line. Finding a line
// then walks over at most 63 lines that are each shorter than `longLine`,
// never over a line of gigabytes; the long lines cost one entry each, at
// most one per `longLine` bytes of text.
class LineIndex {
public:
    static constexpr LineCount step = 64;
    static constexpr ByteCount longLine = 64 * 1024;

    struct Mark {
        LineCount count;
        ByteCount longest;
        ByteOffset openLine;
        std::size_t checkpoints;
        std::size_t afterLongLines;
    };

    // A line and where it begins.
    struct Start {
        LineNumber line;
        ByteOffset offset;
    };

    void clear() { rollBack(Mark{0, 0, 0, 1, 0}); }
    Mark mark() const { return {count_, longest_, openLine_, starts_.size(), afterLong_.size()}; }
    void rollBack(const Mark& mark)
    {
        count_ = mark.count;
        longest_ = mark.longest;
        openLine_ = mark.openLine;
        starts_.resize(mark.checkpoints);
        afterLong_.resize(mark.afterLongLines);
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
    ByteCount longest() const { return longest_; }
    // The nearest indexed line at or before `line`: from there to `line`
    // lie fewer than `step` lines, none of them long.
    Start nearestStart(LineNumber line) const
    {
        Start nearest{line - line % step, starts_[line / step]};
        const auto after = std::upper_bound(afterLong_.begin(), afterLong_.end(), line,
                                            [](LineNumber l, const Start& s) { return l < s.line; });
        if (after != afterLong_.begin() && std::prev(after)->line > nearest.line)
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
            starts_.push_back(openLine_);
        else if (withCr >= longLine)
            afterLong_.push_back({count_, openLine_});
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
            starts_.push_back(block + static_cast<ByteOffset>(__builtin_ctzll(checkpoint)) + 1);
        }
        count_ += closed;
        openLine_ = block + static_cast<ByteOffset>(63 - __builtin_clzll(lfs)) + 1;
    }

    std::vector<ByteOffset> starts_{0};
    std::vector<Start> afterLong_;  // in line order
    LineCount count_ = 0;
    ByteCount longest_ = 0;
    ByteOffset openLine_ = 0;
};

}  // namespace velmor
