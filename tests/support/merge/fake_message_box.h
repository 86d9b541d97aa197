#pragma once
// The information box, keeping every text it was asked to show.
#include <string>
#include <vector>

#include "ports/message_box.h"

namespace velmor::testing {

class FakeMessageBox : public MessageBox {
public:
    std::vector<std::string> shown;

    void ShowMessage(const std::string& text) override { shown.push_back(text); }
};

}  // namespace velmor::testing
