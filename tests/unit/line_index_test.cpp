// The line index against a plain model of the text it was fed: the line
// count, the longest line and, for every line, an indexed start close before
// it with a short walk in between. The text arrives in pieces of every size,
// so that the 64-byte blocks the index reads fall anywhere in a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "line_index.h"

namespace velmor {
namespace {

struct TextModel {
    std::string bytes;               // every line ended by CR LF
    std::vector<ByteOffset> starts;  // where each line begins
};

// `lines` CR LF lines whose lengths `lengthOf(random, line)` draws.
template <typename LengthOf> TextModel makeText(std::mt19937& random, int lines, LengthOf lengthOf)
{
    TextModel text;
    for (int line = 0; line < lines; ++line) {
        text.starts.push_back(text.bytes.size());
        text.bytes.append(lengthOf(random, line), 'x');
        text.bytes += "\r\n";
    }
    return text;
}

LineIndex indexInPieces(const std::string& bytes, std::size_t pieceSize)
{
    LineIndex index;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        index.scan(std::string_view(bytes).substr(at, pieceSize), at);
    return index;
}

void expectMatches(const LineIndex& index, const TextModel& text)
{
    const LineCount lines = text.starts.size();
    ASSERT_EQ(index.count(), lines);
    ByteCount longest = 0;
    for (LineNumber line = 0; line < lines; ++line) {
        const ByteOffset end = line + 1 < lines ? text.starts[line + 1] : text.bytes.size();
        longest = std::max(longest, end - text.starts[line] - 2);
    }
    EXPECT_EQ(index.longest(), longest);
    for (LineNumber line = 0; line < lines; ++line) {
        const LineIndex::Start nearest = index.nearestStart(line);
        ASSERT_LE(nearest.line, line);
        ASSERT_LT(line - nearest.line, LineIndex::step) << "line " << line;
        ASSERT_EQ(nearest.offset, text.starts[nearest.line]) << "line " << line;
        ASSERT_LT(text.starts[line] - nearest.offset, LineIndex::longestWalk) << "line " << line;
    }
}

TEST(LineIndexTest, MatchesTheTextWhateverPiecesItArrivesIn)
{
    std::mt19937 random(7);
    // Very short lines; the longest is the second of the first 64 bytes.
    const auto shortOnly = [](std::mt19937& r, int line) { return line == 1 ? 30u : line == 0 ? 10u : r() % 4; };
    const auto emptyOnly = [](std::mt19937&, int) { return 0u; };
    const auto pgnLike = [](std::mt19937& r, int) { return r() % 200; };
    const auto someLong = [](std::mt19937& r, int) { return r() % 40 == 0 ? (1u << 20) + r() % 5000 : r() % 90; };
    // Lines of a few KiB: 512 of them span more than a walk may.
    const auto kilobytes = [](std::mt19937& r, int) { return 2000 + r() % 8000; };
    const std::vector<TextModel> texts = {
        makeText(random, 3000, shortOnly),  // the longest line stays short
        makeText(random, 3000, emptyOnly),  // 32 lines in every block
        makeText(random, 3000, pgnLike),   makeText(random, 400, someLong), makeText(random, 1200, kilobytes),
    };
    // Pieces of 100 and 1000 bytes put the blocks at every alignment.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                        std::size_t{100}, std::size_t{1000}, std::size_t{1} << 30}) {
        for (std::size_t which = 0; which < texts.size(); ++which) {
            SCOPED_TRACE("text " + std::to_string(which) + ", pieces of " + std::to_string(pieceSize));
            expectMatches(indexInPieces(texts[which].bytes, pieceSize), texts[which]);
        }
    }
}

}  // namespace
}  // namespace velmor
