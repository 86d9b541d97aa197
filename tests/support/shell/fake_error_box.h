#pragma once
// The error box, keeping every text it was asked to show.
#include <string>
#include <vector>

#include "error_box.h"

namespace velmor::testing {

class FakeErrorBox final : public ErrorBox {
public:
    std::vector<std::string> shown;

    void ShowError(const std::string& text) override { shown.push_back(text); }
};

}  // namespace velmor::testing
