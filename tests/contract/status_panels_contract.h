#pragma once
// The status panels as the commands rely on them, one suite for every
// implementation: instantiated with a bench that owns the panels
// (`panels()`) and reads back what they show: `text(panel)`, the progress
// texts painted so far (`painted()`), and the fill (`share()`).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bench_test.h"
#include "ports/status_panels.h"

namespace velmor::testing {

template <typename Bench> class StatusPanelsContract : public BenchTest<Bench> {};

TYPED_TEST_SUITE_P(StatusPanelsContract);

using Texts = std::vector<std::string>;

TYPED_TEST_P(StatusPanelsContract, EachPanelHoldsTheTextLastSet)
{
    StatusPanels& panels = this->bench.panels();
    EXPECT_EQ(this->bench.text(StatusPanels::ItemCount), "");
    EXPECT_EQ(this->bench.text(StatusPanels::Progress), "");
    panels.SetText(StatusPanels::ItemCount, "3 item(s)");
    panels.SetText(StatusPanels::Progress, "33 % complete");
    panels.SetText(StatusPanels::Progress, "100%s \xc3\xa9");
    EXPECT_EQ(this->bench.text(StatusPanels::ItemCount), "3 item(s)");
    EXPECT_EQ(this->bench.text(StatusPanels::Progress), "100%s \xc3\xa9");
    panels.SetText(StatusPanels::ItemCount, "");
    EXPECT_EQ(this->bench.text(StatusPanels::ItemCount), "");
    EXPECT_EQ(this->bench.text(StatusPanels::Progress), "100%s \xc3\xa9");
}

// Refresh paints at once what was set, not at the event loop's next turn,
// which may come only after the next text has replaced it.
TYPED_TEST_P(StatusPanelsContract, RefreshPaintsTheProgressTextNow)
{
    StatusPanels& panels = this->bench.panels();
    panels.SetText(StatusPanels::Progress, "33 % complete");
    panels.Refresh();
    panels.SetText(StatusPanels::Progress, "67 % complete");
    panels.SetText(StatusPanels::Progress, "100 % complete");
    panels.Refresh();
    panels.Refresh();
    EXPECT_EQ(this->bench.painted(), (Texts{"33 % complete", "100 % complete", "100 % complete"}));
}

TYPED_TEST_P(StatusPanelsContract, TheFillIsTheShareLastSetAndNoneWithoutARun)
{
    StatusPanels& panels = this->bench.panels();
    EXPECT_EQ(this->bench.share(), std::nullopt);
    for (const double share : {0.0, 0.25, 1.0}) {
        panels.SetShare(share);
        EXPECT_EQ(this->bench.share(), share);
    }
    panels.SetShare(std::nullopt);
    EXPECT_EQ(this->bench.share(), std::nullopt);
}

REGISTER_TYPED_TEST_SUITE_P(StatusPanelsContract, EachPanelHoldsTheTextLastSet, RefreshPaintsTheProgressTextNow,
                            TheFillIsTheShareLastSetAndNoneWithoutARun);

}  // namespace velmor::testing
