#include "packing.h"

namespace velmor::decode {

namespace {

using namespace std::string_view_literals;

bool startsWith(std::string_view bytes, std::string_view magic)
{
    return bytes.substr(0, magic.size()) == magic;
}

// A bzip2 stream: "BZh", the block size digit, then the magic of its first
// block or of the end of an empty stream.
bool isBzip2(std::string_view bytes)
{
    if (bytes.size() < 10 || !startsWith(bytes, "BZh") || bytes[3] < '1' || bytes[3] > '9')
        return false;
    const std::string_view next = bytes.substr(4, 6);
    return next == "1AY&SY"sv || next == "\x17\x72\x45\x38\x50\x90"sv;
}

// A zstd frame, or a skippable frame (magic 0x184D2A50 to 0x184D2A5F,
// little-endian), as parallel compressors put in front of their frames.
bool isZstd(std::string_view bytes)
{
    if (startsWith(bytes, "\x28\xB5\x2F\xFD"sv))
        return true;
    return bytes.size() >= 4 && (static_cast<unsigned char>(bytes[0]) & 0xF0) == 0x50 &&
           bytes.substr(1, 3) == "\x2A\x4D\x18"sv;
}

}  // namespace

Packing packingOf(std::string_view firstBytes)
{
    const std::string_view b = firstBytes;
    if (startsWith(b, "\x1F\x8B\x08"sv) || isBzip2(b) ||
        startsWith(b, "\xFD"
                      "7zXZ\0"sv) ||
        isZstd(b))
        return Packing::compressed;
    if (startsWith(b, "PK\x03\x04"sv) || startsWith(b, "PK\x05\x06"sv) || startsWith(b, "PK\x07\x08"sv) ||
        startsWith(b, "7z\xBC\xAF\x27\x1C"sv) || (b.size() >= 262 && b.substr(257, 5) == "ustar"sv))
        return Packing::archive;
    return Packing::none;
}

}  // namespace velmor::decode
