// Compressed targets: what goes in comes out of the format's own tool, and
// out of our own reader, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "block.h"
#include "compressing_writer.h"
#include "errors.h"
#include "file_io.h"
#include "packed_fixtures.h"
#include "source_opening.h"
#include "source_reader.h"

namespace velmor {
namespace {

using decode::TargetPacking;
using testing::TempDir;

struct PackingCase {
    const char* name;
    const char* target;
    TargetPacking packing;
    const char* decompress;  // the format's own tool, reading "target" and writing "back"
};

class CompressingWriterTest : public ::testing::TestWithParam<PackingCase> {};

TEST_P(CompressingWriterTest, WritesWhatTheFormatsOwnToolReadsBack)
{
    TempDir dir;
    const std::string text = testing::sampleCollection();
    const auto target = dir.path(GetParam().target);
    // The target's name alone picks the packing, and letter case does not matter: "all.PGN.XZ" is
    // still xz.
    ASSERT_EQ(decode::targetPackingOf(target), GetParam().packing);
    {
        // The braces end the writer and the descriptor before the format's tool reads the file, so
        // the tool sees everything that finish() wrote.
        FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        decode::CompressingWriter writer(fd.get(), GetParam().packing);
        // In pieces of every size, as the merge hands them over.
        for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 3 % 70001 + 1)
            writer.write(std::string_view(text).substr(at, piece));
        writer.finish();
    }
    // The target is quoted because it is a full path inside the temporary directory; the tool
    // writes "back" in that directory.
    ASSERT_TRUE(testing::runIn(dir, std::string(GetParam().decompress) + " < '" + target + "' > back"));
    EXPECT_TRUE(TempDir::read(dir.path("back")) == text);

    // The reader opens the target by its content, as any source is opened, and an empty piece ends
    // the text.
    SourceReader reader;
    decode::openSourceFile(target, reader);
    std::string again;
    for (auto piece = reader.next(); !piece.empty(); piece = reader.next())
        again.append(piece);
    EXPECT_TRUE(again == text);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, CompressingWriterTest,
                         ::testing::Values(PackingCase{"gzip", "all.pgn.gz", TargetPacking::gzip, "gzip -dc"},
                                           PackingCase{"bzip2", "all.pgn.bz2", TargetPacking::bzip2, "bzip2 -dc"},
                                           PackingCase{"xz", "all.PGN.XZ", TargetPacking::xz, "xz -dc"},
                                           PackingCase{"zstd", "all.pgn.zst", TargetPacking::zstd, "zstd -qdc"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every write to /dev/full fails for lack of space. The failure may come from write() or only from
// finish(), since either may be the first to reach the disk, and either way it must be an
// EOutOfResources carrying the save message and the system's reason.
TEST(CompressingWriterTest, AFullDiskIsAFailedSaveWithTheSystemsReason)
{
    FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.isOpen());
    for (const TargetPacking packing : {TargetPacking::gzip, TargetPacking::zstd}) {
        try {
            decode::CompressingWriter writer(full.get(), packing);
            writer.write(testing::sampleCollection());
            writer.finish();
            // Reached only if neither write() nor finish() threw.
            ADD_FAILURE() << "no failure";
        } catch (const EOutOfResources& e) {
            EXPECT_EQ(std::string(e.what()), messages::saveFailed);
            EXPECT_NE(e.reason().find("No space"), std::string::npos) << e.reason();
        }
    }
}

}  // namespace
}  // namespace velmor
