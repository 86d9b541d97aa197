// The message of a copy refused for its size.
#include <gtest/gtest.h>

#include "copy_refusal.h"

namespace {

TEST(CopyRefusal, SaysHowLargeTheSelectionIsAndHowMuchCanBeCopied)
{
    constexpr velmor::ByteCount mib = 1024 * 1024;
    const struct {
        velmor::ByteCount size;
        const char* shown;
    } sizes[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KiB"},
        {64 * mib, "64 MiB"},
        // Just over the limit never reads as the limit.
        {64 * mib + 1, "64.1 MiB"},
        {300 * mib, "300 MiB"},
        {1'700'000'000, "1.6 GiB"},
        {3 * 1024 * mib, "3 GiB"},
    };
    for (const auto& row : sizes)
        EXPECT_EQ(velmor::readableSize(row.size), row.shown) << row.size;
    EXPECT_EQ(velmor::copyRefusal(300 * mib, 64 * mib),
              "Cannot copy 300 MiB to the clipboard: at most 64 MiB can be copied at once");
}

}  // namespace
