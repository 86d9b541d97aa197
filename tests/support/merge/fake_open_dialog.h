#pragma once
// The open dialog, answering with the choice a test set beforehand.
#include <optional>
#include <string>
#include <vector>

#include "ports/file_dialogs.h"

namespace velmor::testing {

class FakeOpenDialog : public OpenDialog {
public:
    std::optional<std::vector<std::string>> nextChoice;  // nullopt: cancel

    bool Execute() override
    {
        files_ = nextChoice.value_or(std::vector<std::string>{});
        return !files_.empty();
    }
    std::vector<std::string> Files() const override { return files_; }

private:
    std::vector<std::string> files_;
};

}  // namespace velmor::testing
