#pragma once
// The name a save gives its new file beside the target before that file
// takes the target's name: for the moment between linking a complete file
// in and renaming it over the target, and, on file systems without unnamed
// files, for the whole writing. A save killed meanwhile (or a power cut)
// leaves that name behind, which no later rename can take back. So every
// such file stays locked by its save while it has the name, and the next
// save into the folder removes the ones whose save is gone: a lock dies
// with its process.
#include <string>

namespace velmor {

// A name beside `file` that no save uses now: ".velmor-save-XXXXXXXXXX.tmp".
std::string unfinishedNameBeside(const std::string& file);

// Locks the open file `fd` as the file of a save that is still going, until
// it is closed or released.
void claimUnfinished(int fd);
void releaseUnfinished(int fd);

// Removes from `folder` the files that saves left behind when they were
// killed before their end; a save still going keeps its file.
void removeLeftoversIn(const std::string& folder);

// Notes `name` as the unfinished file of the save in hand while the object
// lives, for removeUnfinishedSaveFile.
class UnfinishedName {
public:
    explicit UnfinishedName(const std::string& name);
    ~UnfinishedName();
    UnfinishedName(const UnfinishedName&) = delete;
    UnfinishedName& operator=(const UnfinishedName&) = delete;
};

// Removes the file that the save now in progress has named beside its
// target, if any. Only async-signal-safe calls: for a signal handler that
// ends the program.
void removeUnfinishedSaveFile() noexcept;

}  // namespace velmor
