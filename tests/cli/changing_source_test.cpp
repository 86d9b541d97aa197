// A source that another program writes while velmor-merge reads it fails
// as the window's run does, with the reason after the message.
#include <gtest/gtest.h>

#include <string>

#include "merge_program.h"
#include "source_changes.h"
#include "temp_dir.h"

namespace velmor {
namespace {

using testing::Invocation;
using testing::Outcome;
using testing::TempDir;

TEST(ChangingSourceTest, ASourceWrittenWhileItIsReadEndsTheRun)
{
    for (const testing::SourceChange& change : testing::sourceChanges) {
        SCOPED_TRACE(change.name);
        TempDir dir;
        const std::string first = dir.write("first.pgn", "first");
        const std::string path = testing::writeOldSource(dir);
        // The program has read the first piece of the source when the first
        // bytes come out, and waits for them to be read before it goes on.
        Invocation invocation{{"-q", first, path, first}};
        invocation.onceOutputFlows = [&](int) { change.apply(dir, path); };
        const Outcome outcome = testing::runMerge(invocation);
        if (change.fails) {
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.err, "velmor-merge: Cannot open file " + path + ": the file changed while it was read\n");
            EXPECT_EQ(outcome.out.rfind("first\r\n\r\n", 0), 0u);
            EXPECT_EQ(outcome.out.find("\r\nfirst\r\n"), std::string::npos) << "the run went on after the source";
        } else {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_TRUE(outcome.out ==
                        "first\r\n\r\n" + testing::withCrLf(testing::changingSourceBytes) + "\r\nfirst\r\n\r\n");
        }
    }
}

}  // namespace
}  // namespace velmor
