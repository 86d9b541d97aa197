#pragma once
// The information box as the commands rely on it, one suite for every
// implementation: instantiated with a bench that owns the box (`box()`) and
// reads back, in order, the texts that were shown and closed (`closed()`).
// A box that must be closed by hand is closed by its bench.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_test.h"
#include "ports/message_box.h"

namespace velmor::testing {

template <typename Bench> class MessageBoxContract : public BenchTest<Bench> {};

TYPED_TEST_SUITE_P(MessageBoxContract);

// ShowMessage returns when the box is closed, having shown the text as it
// is: no markup, no format signs, every line.
TYPED_TEST_P(MessageBoxContract, ShowsEachTextAsItIsAndReturnsWhenClosed)
{
    const std::vector<std::string> texts = {
        "Import successful", "<b>not bold</b> & 100%s", "two\nlines", "caf\xc3\xa9", "",
    };
    std::vector<std::string> shown;
    for (const std::string& text : texts) {
        this->bench.box().ShowMessage(text);
        shown.push_back(text);
        EXPECT_EQ(this->bench.closed(), shown);
    }
}

REGISTER_TYPED_TEST_SUITE_P(MessageBoxContract, ShowsEachTextAsItIsAndReturnsWhenClosed);

}  // namespace velmor::testing
