#pragma once
// The source names of --files-from: one a line, or each ending with a NUL
// with --null, as `tar -T` and `rsync --files-from` read them, so that any
// number of sources passes without a long argument list. Names are bytes:
// nothing but the separator is taken off, and empty names are skipped.
#include "command_line.h"

namespace velmor::cli {

// Reads every list file of `request` and puts its names in the source list
// where its option stood. EFOpenError("Cannot open file <list>") with the
// system's reason when a list cannot be read.
void readSourceLists(MergeRequest& request);

}  // namespace velmor::cli
