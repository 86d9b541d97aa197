#pragma once
// Opens a source in the source reader by what its first bytes show: a plain
// file goes to the reader as it is, with no decoder in its path; a
// compressed file or an archive goes through its decoder (packed_source.h).
// Both programs open their sources here, so both read the same text.
#include <string>

#include "file_io.h"
#include "source_reader.h"

namespace velmor::decode {

// The file at `path`, which must be a regular file (the window never waits
// on a FIFO or a device). EFOpenError("Cannot open file <path>"), with the
// decoder's reason when the file is compressed and cannot be decoded.
void openSourceFile(const std::string& path, SourceReader& reader);

// The stream `fd` (standard input, a pipe, a FIFO), read up to its end;
// `name` stands for it in messages. `owned`, when open, is closed with the
// source; otherwise `fd` stays open. The same failures.
void openSourceStream(int fd, FileDescriptor owned, std::string name, SourceReader& reader);

}  // namespace velmor::decode
