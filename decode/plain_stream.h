#pragma once
// A stream of plain bytes whose first bytes were read already, to tell
// whether it is compressed: they come first, then the stream as it comes.
#include <memory>
#include <string>

#include "byte_source.h"
#include "file_io.h"

namespace velmor::decode {

// `owned` closes with the source; otherwise `fd` stays open.
std::unique_ptr<ByteSource> plainStream(int fd, FileDescriptor owned, std::string head);

}  // namespace velmor::decode
