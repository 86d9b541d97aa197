/*
 * Decodes a line's bytes as strict UTF-8 when every sequence is well formed and as Latin-1
 * otherwise, and maps between byte columns and UTF-16 units for either decoding. The column maps
 * walk sequences by lead byte alone, counting two units for a four-byte sequence and one for any
 * other. With Latin-1 every byte is one unit, so the maps are the identity cut to the byte count.
 */
#include "line_text.h"

#include <algorithm>
#include <optional>

namespace velmor {
namespace {

unsigned char byteAt(std::string_view bytes, std::size_t i)
{
    return static_cast<unsigned char>(bytes[i]);
}

// The number of bytes of the UTF-8 sequence that starts with `lead`; 1 for
// a byte that cannot start one, so that walking never stalls.
std::size_t sequenceLength(unsigned char lead)
{
    // Leads from 0xF8 up also count as four here; codePointAt refuses any lead past 0xF4.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    // A stray continuation byte counts as one and is refused by codePointAt.
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The code point of the well-formed sequence at `i`, or nothing. Overlong
// forms, surrogates and values past U+10FFFF are not well-formed.
std::optional<char32_t> codePointAt(std::string_view bytes, std::size_t i, std::size_t length)
{
    const unsigned char lead = byteAt(bytes, i);
    if (length == 1)
        return lead < 0x80 ? std::optional<char32_t>(lead) : std::nullopt;
    if (lead > 0xF4 || i + length > bytes.size())
        return std::nullopt;
    // Keeps the lead's payload bits: the mask is 0x1F for a two-byte lead, 0x0F for three and 0x07
    // for four.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byteAt(bytes, i + k);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // The least value each length may encode; below it the form is overlong, so C0 80, which would
    // give 0, is refused.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF)
        return std::nullopt;
    if (value >= 0xD800 && value <= 0xDFFF)
        return std::nullopt;
    return value;
}

std::optional<QString> decodeUtf8(std::string_view bytes)
{
    QString text;
    // One unit per byte is enough, since no sequence yields more units than bytes.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceLength(byteAt(bytes, i));
        const std::optional<char32_t> value = codePointAt(bytes, i, length);
        if (!value)
            return std::nullopt;
        // Values above 0xFFFF take a surrogate pair, two units for four bytes.
        if (*value > 0xFFFF) {
            text.append(QChar(QChar::highSurrogate(*value)));
            text.append(QChar(QChar::lowSurrogate(*value)));
        } else {
            text.append(QChar(static_cast<char16_t>(*value)));
        }
        i += length;
    }
    return text;
}

}  // namespace

LineText decodeLine(std::string_view bytes)
{
    if (std::optional<QString> text = decodeUtf8(bytes))
        return {*text, true};
    // Any ill-formed sequence turns the whole chunk into Latin-1, one unit per byte.
    return {QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())), false};
}

int displayColumn(std::string_view bytes, bool utf8, std::size_t byteColumn)
{
    if (byteColumn > bytes.size())
        byteColumn = bytes.size();
    if (!utf8)
        return static_cast<int>(byteColumn);
    int column = 0;
    for (std::size_t i = 0; i < byteColumn;) {
        const std::size_t length = sequenceLength(byteAt(bytes, i));
        // A column inside a sequence stops before it, so it maps to the unit where that character
        // starts.
        if (i + length > byteColumn)
            break;
        column += length == 4 ? 2 : 1;
        i += length;
    }
    return column;
}

std::size_t byteColumn(std::string_view bytes, bool utf8, int column)
{
    if (column <= 0)
        return 0;
    if (!utf8)
        return std::min(static_cast<std::size_t>(column), bytes.size());
    std::size_t i = 0;
    for (int units = 0; i < bytes.size();) {
        const std::size_t length = sequenceLength(byteAt(bytes, i));
        units += length == 4 ? 2 : 1;
        // Stops at the sequence that would pass column: after "a" and a four-byte character,
        // column 2 falls inside the pair and maps to byte 1.
        if (units > column)
            break;
        i += length;
    }
    return i;
}

}  // namespace velmor
