#pragma once
// How velmor-merge opens a source named on its command line: "-" is standard
// input, and a FIFO or pipe named as a path (`<(zstdcat a.zst)`, /dev/stdin,
// /dev/fd/3) is read the same way, since a script that names one wants it
// read. Any other source must be a regular file; a device is refused. A
// compressed file or an archive is read through its decoder.
#include <string>

#include "source_reader.h"

namespace velmor::cli {

inline constexpr const char* standardInputName = "(standard input)";

void openCommandLineSource(const std::string& source, SourceReader& reader);

}  // namespace velmor::cli
