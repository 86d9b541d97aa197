#pragma once
// The save dialog, answering with the choice a test set beforehand and
// keeping the file name between showings as the real one does.
#include <optional>
#include <string>

#include "ports/file_dialogs.h"

namespace velmor::testing {

class FakeSaveDialog : public SaveDialog {
public:
    std::optional<std::string> nextChoice;  // nullopt: cancel
    std::string fileName;

    bool Execute() override
    {
        if (nextChoice)
            fileName = *nextChoice;
        return nextChoice.has_value();
    }
    std::string FileName() const override { return fileName; }
    void SetFileName(const std::string& path) override { fileName = path; }
};

}  // namespace velmor::testing
