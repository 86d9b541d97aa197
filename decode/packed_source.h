#pragma once
// The text of a compressed file or an archive, as the source reader reads
// it: the decompressed bytes of a compressed file, or each PGN member of an
// archive as a part of its own, decompressed too when it is compressed.
// Nothing is held beyond the decoders' own windows: a member of any size
// streams through.
#include <memory>

#include "byte_source.h"

namespace velmor::decode {

class PackedInput;

// Throws ByteSource::Broken when the data cannot be decoded, or holds no
// PGN member.
std::unique_ptr<ByteSource> packedSource(std::unique_ptr<PackedInput> input);

}  // namespace velmor::decode
