/*
 * Keeps the merged text in one string, plus a vector of line start offsets that grows as bytes are
 * added, so line queries are index lookups. Every addition goes through put, which enforces the
 * optional capacity and records line starts and the longest line. Append rolls back a partly
 * written block when the block or put throws. Subscribers are notified after Clear, Append and
 * appendLines.
 */
#include "fake_merged_text.h"

#include <algorithm>
#include <chrono>

#include "block.h"
#include "errors.h"
#include "file_io.h"
#include "messages.h"
#include "run_then_always.h"
#include "target_file.h"

namespace velmor::testing {

namespace {

// Every line of the text ends with CR LF.
constexpr ByteCount lineBreak = 2;

}  // namespace

void FakeMergedText::Clear()
{
    text_.clear();
    // starts_ always holds one more entry than there are lines; the last entry is the text's end,
    // so an empty text has no lines.
    starts_ = {0};
    longest_ = 0;
    changes_.notify();
}

void FakeMergedText::Append(const Block& block)
{
    runThenAlways([&] { appendOrRollBack(block); }, [&] { changes_.notify(); });
}

void FakeMergedText::appendOrRollBack(const Block& block)
{
    const std::size_t size = text_.size(), lines = starts_.size();
    const ByteCount longest = longest_;
    try {
        block.write([this](std::string_view piece) { put(piece); });
        put("\r\n");
    } catch (...) {
        // Restores the sizes saved above, so a block that fails midway leaves the text, the line
        // starts and the longest line as they were.
        text_.resize(size);
        starts_.resize(lines);
        longest_ = longest;
        throw;
    }
}

void FakeMergedText::appendLines(std::string_view lines)
{
    put(lines);
    changes_.notify();
}

void FakeMergedText::put(std::string_view piece)
{
    // The free room is the capacity minus the size capped at the capacity, so a capacity lowered
    // below the current size gives 0 rather than wrapping. Example: with capacity 10 and size 8, a
    // 3-byte piece exceeds the 2 bytes free and throws.
    if (capacity && piece.size() > *capacity - std::min<ByteCount>(*capacity, text_.size()))
        throw EOutOfResources(messages::textFull);
    const ByteOffset at = text_.size();
    text_ += piece;
    for (auto lf = piece.find('\n'); lf != std::string_view::npos; lf = piece.find('\n', lf + 1)) {
        const ByteOffset next = at + lf + 1;
        // Example: on an empty text, the piece "ab\r\n" has its LF at 3, so the next line starts
        // at 4 and this line is 4 - 2 - 0 = 2 bytes long.
        longest_ = std::max(longest_, next - lineBreak - starts_.back());
        starts_.push_back(next);
    }
}

void FakeMergedText::SaveToFile(const std::string& path) const
{
    TargetContent content;
    content.length = text_.size();
    // A FIFO is waited for a while, as the store's copy does.
    content.write = [this](int fd) { return writeAll(fd, text_, std::chrono::seconds(10)); };
    writeTargetFile(path, content);
}

TextLine FakeMergedText::line(LineNumber number) const
{
    // A number past the end is clamped to lineCount, which gives an empty line starting at the
    // text's end.
    number = std::min(number, lineCount());
    const ByteOffset start = starts_[number];
    return makeLine(number, number < lineCount() ? starts_[number + 1] - lineBreak - start : 0, start);
}

std::string_view FakeMergedText::lineBytes(const TextLine& line, ByteCount column, ByteCount length) const
{
    if (column >= line.length())
        return {};
    return std::string_view(text_).substr(placeOf(line) + column, std::min(length, line.length() - column));
}

ByteCount FakeMergedText::bytesBetween(LineNumber from, LineNumber to) const
{
    // The count includes line breaks: with starts {0, 4, 7}, bytesBetween(0, 2) is 7.
    return starts_.at(std::min(to, lineCount())) - starts_.at(std::min(from, lineCount()));
}

}  // namespace velmor::testing
