#pragma once
// The two status panels as strings, keeping the progress text of every
// repaint.
#include <optional>
#include <string>
#include <vector>

#include "ports/status_panels.h"

namespace velmor::testing {

class FakeStatusPanels : public StatusPanels {
public:
    std::string text[2];
    std::vector<std::string> progressShown;  // panel 1 at every Refresh

    void SetText(Panel panel, const std::string& t) override { text[panel] = t; }
    std::optional<double> share;      // the fill now
    std::vector<double> sharesShown;  // every fill set while a run went on

    void Refresh() override { progressShown.push_back(text[Progress]); }
    void SetShare(std::optional<double> s) override
    {
        share = s;
        if (s)
            sharesShown.push_back(*s);
    }
};

}  // namespace velmor::testing
