#pragma once
// A stand-in for the merged text whose lines are far too long to hold, made
// up as they are read: every line repeats `unit` over `length` bytes. It
// keeps count of the bytes handed out, so a caller can tell how much of the
// text a step read.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "ports/merged_text_source.h"

namespace velmor::testing {

class LongLines final : public MergedTextSource {
public:
    LongLines(LineCount lines, ByteCount length, std::string unit = "0123456789")
        : lines_(lines), length_(length), unit_(std::move(unit))
    {
    }

    // Columns [from, to) of any line.
    std::string part(ByteCount from, ByteCount to) const
    {
        std::string out;
        for (ByteCount at = from; at < to; ++at) out += byteAt(at);
        return out;
    }
    mutable ByteCount bytesRead = 0;

    ByteCount size() const override { return lines_ * (length_ + 2); }
    LineCount lineCount() const override { return lines_; }
    ByteCount longestLine() const override { return length_; }
    TextLine line(LineNumber number) const override
    {
        number = std::min(number, lines_);
        return makeLine(number, number < lines_ ? length_ : 0, 0);
    }
    TextLine lineAfter(const TextLine& line) const override { return this->line(line.number() + 1); }
    std::string_view lineBytes(const TextLine& line, ByteCount column, ByteCount length) const override
    {
        if (column >= line.length()) return {};
        length = std::min(length, line.length() - column);
        bytesRead += length;
        buffer_ = part(column, column + length);
        return buffer_;
    }
    ByteCount bytesBetween(LineNumber from, LineNumber to) const override { return (to - from) * (length_ + 2); }
    Subscription subscribe(std::function<void()>) override { return {}; }

private:
    char byteAt(ByteCount column) const { return unit_[column % unit_.size()]; }

    LineCount lines_;
    ByteCount length_;
    std::string unit_;
    mutable std::string buffer_;
};

}  // namespace velmor::testing
