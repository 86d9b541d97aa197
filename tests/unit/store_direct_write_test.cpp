// The merged text's store over the writer that puts its blocks past the
// page cache (direct_writer_test.cpp tests the writer alone).
#include <gtest/gtest.h>

#include <string>

#include "direct_writer.h"
#include "errors.h"
#include "merged_text_store.h"

namespace velmor {
namespace {

std::string allText(const MergedTextStore& store)
{
    return std::string(store.bytes(0, store.size()));
}

// Blocks of several buffers go to the disk past the page cache, in whole
// blocks of the file system; a large append that fails part-way, by a
// source that breaks off or by the capacity, must still leave the text
// exactly as it was, though it ended inside a block, and the next append
// must go on from exactly there.
TEST(MergedTextStoreTest, FailedLargeAppendLeavesTheTextExactlyAsItWas)
{
    const std::string piece(DirectWriter::bufferSize - 3, 'x');
    const auto blockOf = [&](int pieces, bool breaksOff) {
        return Block([&piece, pieces, breaksOff](const Block::Sink& sink) {
            for (int i = 0; i < pieces; ++i)
                sink(piece + "\r\n");
            if (breaksOff)
                throw EFOpenError("Cannot open file x");
        });
    };
    MergedTextStore store(40 * DirectWriter::bufferSize, "/var/tmp");
    store.Append(Block("a\nbc\n"));
    store.Append(blockOf(10, false));
    const std::string before = allText(store);
    EXPECT_THROW(store.Append(blockOf(12, true)), EFOpenError);
    EXPECT_EQ(allText(store), before);
    EXPECT_THROW(store.Append(blockOf(40, false)), EOutOfResources);
    EXPECT_EQ(allText(store), before);
    store.Append(blockOf(10, false));
    std::string expected = before;
    for (int i = 0; i < 10; ++i)
        expected += piece + "\r\n";
    EXPECT_TRUE(allText(store) == expected + "\r\n");
    EXPECT_EQ(store.lineCount(), 3 + 11 + 11);
    EXPECT_EQ(store.lineStart(14), before.size());
}

}  // namespace
}  // namespace velmor
