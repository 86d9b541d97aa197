#pragma once
// Tells a compressed file or an archive by its first bytes, never by its
// name: a collection called games.pgn may well be gzip, and a plain text
// file called games.pgn.gz is still plain text.
#include <cstddef>
#include <string_view>

namespace velmor::decode {

enum class Packing {
    none,        // plain bytes: read as they are, with no decoder
    compressed,  // gzip, bzip2, xz or zstd
    archive,     // zip, 7z or tar
};

// How many first bytes packingOf needs at most (a tar header's magic sits
// at byte 257).
inline constexpr std::size_t packingProbeLength = 512;

// `firstBytes` are the first bytes of the data, up to packingProbeLength of
// them (fewer when the data is shorter).
Packing packingOf(std::string_view firstBytes);

}  // namespace velmor::decode
