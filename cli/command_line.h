#pragma once
// What the command line of velmor-merge asks for:
//     velmor-merge [-o FILE] [-q] [--files-from=FILE [--null]] SOURCE...
// Options and sources may come in any order; "--" ends the options, and a
// lone "-" is a source: standard input.
#include <optional>
#include <string>
#include <vector>

namespace velmor::cli {

// A file of source names (--files-from), whose names stand in the source
// list where the option stood: before sources[at].
struct SourceListFile {
    std::string name;  // "-" is standard input
    std::size_t at = 0;
};

struct MergeRequest {
    std::vector<std::string> sources;  // "-" is standard input
    std::vector<SourceListFile> sourceLists;
    bool nulSeparated = false;          // --null: the lists' names end with NUL, not LF
    std::optional<std::string> target;  // nothing: standard output (also "-o -")
    bool quiet = false;
};

struct CommandLine {
    enum Kind { Merge, Help, Version, UsageError };
    Kind kind = Merge;
    MergeRequest request;
    std::string error;  // for UsageError: what is wrong, without the program name
};

// `args` without the program's name. Paths are kept byte for byte.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The text of --help and of --version, each ending with a line end.
std::string helpText();
std::string versionText();

}  // namespace velmor::cli
