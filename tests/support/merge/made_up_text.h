#pragma once
// A merged text far too large to hold, made up as it is read: `lines` lines
// of `length` bytes each, every line ending with CR LF, whose bytes a fill
// function makes on demand. It never changes. It keeps count of the bytes
// handed out, so a caller can tell how much of the text a step read.
#include <functional>
#include <string>
#include <string_view>

#include "ports/merged_text_source.h"

namespace velmor::testing {

class MadeUpText final : public MergedTextSource {
public:
    // Appends columns [from, to) of line `line` to `out`.
    using Fill = std::function<void(LineNumber line, ByteCount from, ByteCount to, std::string& out)>;

    MadeUpText(LineCount lines, ByteCount length, Fill fill);
    // Every line repeats `unit` over its `length` bytes.
    static MadeUpText repeating(LineCount lines, ByteCount length, std::string unit = "0123456789");
    // Line k is "line " and k in ten digits: 17 bytes with its CR LF.
    static MadeUpText numbered(LineCount lines);

    // Columns [from, to) of line `line`, not counted as read.
    std::string part(LineNumber line, ByteCount from, ByteCount to) const;
    mutable ByteCount bytesRead = 0;

    ByteCount size() const override { return lines_ * (length_ + 2); }
    LineCount lineCount() const override { return lines_; }
    ByteCount longestLine() const override { return lines_ ? length_ : 0; }
    TextLine line(LineNumber number) const override;
    TextLine lineAfter(const TextLine& line) const override { return this->line(line.number() + 1); }
    std::string_view lineBytes(const TextLine& line, ByteCount column, ByteCount length) const override;
    ByteCount bytesBetween(LineNumber from, LineNumber to) const override { return (to - from) * (length_ + 2); }
    // Nothing to tell: the text never changes.
    Subscription subscribe(std::function<void()>) override { return {}; }

private:
    LineCount lines_;
    ByteCount length_;
    Fill fill_;
    mutable std::string buffer_;
};

}  // namespace velmor::testing
