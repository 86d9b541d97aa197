#pragma once
// The two status panels as strings, keeping the progress text of every
// repaint.
#include <string>
#include <vector>

#include "ports/status_panels.h"

namespace velmor::testing {

class FakeStatusPanels : public StatusPanels {
public:
    std::string text[2];
    std::vector<std::string> progressShown;  // panel 1 at every Refresh

    void SetText(Panel panel, const std::string& t) override { text[panel] = t; }
    void Refresh() override { progressShown.push_back(text[Progress]); }
};

}  // namespace velmor::testing
