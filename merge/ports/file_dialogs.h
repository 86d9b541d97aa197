#pragma once
// The file dialogs as the commands see them. Filter, default extension and
// the file name and filter index carried between openings are the dialogs'
// own business. tests/contract holds every dialog to the rules below.
#include <string>
#include <vector>

namespace velmor {

class OpenDialog {
public:
    virtual ~OpenDialog() = default;
    // True when the user confirmed a choice of at least one file; false on
    // cancel or failure, and a dialog that reports no file has failed.
    virtual bool Execute() = 0;
    // One full path per picked file, in the order the dialog reported them;
    // emptied when Execute starts, so a cancel leaves no files.
    virtual std::vector<std::string> Files() const = 0;
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // True when the user confirmed a target; false on cancel or failure.
    virtual bool Execute() = 0;
    // The chosen target's full path after a confirmed choice; else what
    // SetFileName or the last confirmed choice left, which a cancel keeps.
    // Empty at first.
    virtual std::string FileName() const = 0;
    virtual void SetFileName(const std::string& path) = 0;
};

}  // namespace velmor
