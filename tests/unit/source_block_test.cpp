// Sources streamed in pieces: the block must not depend on where the pieces
// are cut, and a source that is not text must leave the merged text as it
// was before it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "block.h"
#include "errors.h"
#include "huge_source.h"
#include "merged_text_store.h"
#include "messages.h"
#include "source_reader.h"
#include "temp_dir.h"
#include "watchdog.h"

namespace velmor {
namespace {

using namespace std::string_literals;
using testing::TempDir;

// Sizes run from 1 byte up to the reader's default. CR LF pairs and NUL runs in the short sources
// below therefore fall across piece ends at every offset.
const ByteCount pieceSizes[] = {1, 2, 3, 7, SourceReader::defaultPieceSize};

const std::string earlier = "earlier\r\n\r\n";  // the block of a source before

struct Merged {
    std::string text;
    std::string message;  // of the error the append ended with
};

// Appends an earlier source's block, then the source at `path` streamed in
// pieces of `pieceSize`, to a real merged text.
Merged mergeAfterAnother(const std::string& path, ByteCount pieceSize)
{
    // A real store rather than a fake, so that a failed append is checked against the store's own
    // behaviour.
    MergedTextStore store;
    store.Append(Block("earlier"));
    SourceReader reader(pieceSize);
    Merged out;
    try {
        reader.open(path);
        // When sourceBlock throws for a source that is not text, the store must still hold only
        // the earlier block. The exception is caught so the text can be read back below.
        store.Append(sourceBlock(reader));
    } catch (const Exception& e) {
        out.message = e.what();
    }
    // Reads the whole text back from offset 0 to size(), whether or not the append failed.
    out.text = std::string(store.bytes(0, store.size()));
    return out;
}

struct PieceCase {
    const char* name;
    std::string source;
    std::optional<std::string> block;  // nullopt: not 8-bit text
};

TEST(SourceBlockTest, BlockDoesNotDependOnWherePiecesAreCut)
{
    const std::string crlfText = "[Event \"x\"]\r\n\r\n1. e4 e5\r\n";
    // The rows show the rules. A lone CR or LF becomes CR LF and CR LF stays as it is. A missing
    // last line end is added. NULs at the end are dropped, and a source of only NULs gives an
    // empty block. Any other byte after a NUL makes the source not text, as in the UTF-16 row.
    const PieceCase cases[] = {
        {"CR LF split at every place", "ab\r\ncd\r\nefg\r\nh", "ab\r\ncd\r\nefg\r\nh\r\n"s},
        {"lone CR at a piece end", "ab\rcd\refgh\rij", "ab\r\ncd\r\nefgh\r\nij\r\n"s},
        {"CR CR and LF CR", "a\r\rb\n\rc", "a\r\n\r\nb\r\n\r\nc\r\n"s},
        {"lone CR ends the source", "abcdef\r", "abcdef\r\n"s},
        {"CR LF ends the source", "abcdef\r\n", "abcdef\r\n"s},
        {"text already CR LF passes unchanged", crlfText, crlfText},
        {"NUL padding running on into later pieces", "abc\r\0\0\0\0\0\0\0\0\0\0\0"s, "abc\r\n"s},
        {"NUL padding from a piece start", "abcdefg\0\0\0\0\0\0\0"s, "abcdefg\r\n"s},
        {"only NULs", std::string(20, '\0'), ""s},
        {"a byte after NULs in a later piece", "ab\r\n\0\0\0\0\0\0\0\0\0\0\0\0x"s, std::nullopt},
        {"a byte right after the first NUL", "ab\0c"s, std::nullopt},
        {"UTF-16 LE", "\xFF\xFE[\0E\0\r\0\n\0"s, std::nullopt},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir.write("source.pgn", c.source);
        for (const ByteCount pieceSize : pieceSizes) {
            const Merged merged = mergeAfterAnother(path, pieceSize);
            if (c.block) {
                EXPECT_EQ(merged.message, "") << c.name << ", pieces of " << pieceSize;
                // Every block is followed by an empty line, so the expected text is the earlier
                // block, this block, and one more CR LF.
                EXPECT_EQ(merged.text, earlier + *c.block + "\r\n") << c.name << ", pieces of " << pieceSize;
            } else {
                // The message must be the not-text message with the path put in by withPath,
                // matched exactly.
                EXPECT_EQ(merged.message, withPath(messages::notText, path)) << c.name << ", pieces of " << pieceSize;
                EXPECT_EQ(merged.text, earlier) << c.name << ", pieces of " << pieceSize;
            }
        }
    }
}

TEST(SourceBlockTest, RandomSourcesInRandomPiecesMatchTheWholeSourceBlock)
{
    // A fixed seed gives the same 300 sources on every run, so a failure can be replayed from its
    // round number.
    std::mt19937 random(20261212);
    // CR and LF appear twice each to make line ends more frequent. The last letter, NUL, is left
    // out of long sources by the `- 1` below.
    const char alphabet[] = {'a', '\r', '\n', '\r', '\n', '\x80', '\0'};
    TempDir dir;
    for (int round = 0; round < 300; ++round) {
        // Short pieces end at every kind of place; pieces of a few dozen
        // bytes and more are also scanned many bytes at a time, over a long
        // text that a NUL ends only as padding.
        const bool longPieces = round % 2 == 1;
        const std::size_t letters = longPieces ? sizeof alphabet - 1 : sizeof alphabet;
        std::string source;
        // Short sources have 0 to 39 bytes and are cut into pieces of 1 to 9. Long ones have 0 to
        // 399 bytes in pieces of 50 to 199, and a quarter of them end in 1 to 100 NULs of padding.
        for (int i = static_cast<int>(random() % (longPieces ? 400 : 40)); i > 0; --i)
            source += alphabet[random() % letters];
        if (longPieces && random() % 4 == 0)
            source += std::string(random() % 100 + 1, '\0');
        const auto path = dir.write("source.pgn", source);
        const ByteCount pieceSize = longPieces ? random() % 150 + 50 : random() % 9 + 1;
        // textOf judges the whole source at once. The streamed result must equal Block of that
        // whole text, so where the pieces are cut cannot change the outcome.
        const std::optional<std::string_view> text = textOf(source);
        const Merged merged = mergeAfterAnother(path, pieceSize);
        const std::string expected = text ? earlier + Block(*text).bytes() + "\r\n" : earlier;
        ASSERT_EQ(merged.text, expected) << "source #" << round << ", pieces of " << pieceSize;
        // A message appears exactly when textOf rejected the source.
        ASSERT_EQ(merged.message.empty(), text.has_value()) << "source #" << round;
    }
}

struct SparseCase {
    const char* name;
    std::vector<std::pair<off_t, std::string>> writes;  // into 1 TiB of holes
    std::optional<std::string> block;
};

TEST(SourceBlockTest, SparseFilesAreDecidedWithoutReadingTheirHoles)
{
    testing::Watchdog watchdog("merging 1 TiB sparse files");
    // The offset of the writes placed among the holes, halfway into the huge source.
    const off_t middle = testing::hugeSourceSize / 2;
    const SparseCase cases[] = {
        {"holes only", {}, ""s},
        {"text, then holes", {{0, "1. d4\n"}}, "1. d4\r\n"s},
        {"NULs written among the holes", {{middle, "\0\0\0"s}}, ""s},
        {"text, holes, NULs written, holes", {{0, "1. d4\n"}, {middle, "\0\0"s}}, "1. d4\r\n"s},
        {"a byte among the holes", {{middle, "x"}}, std::nullopt},
        {"a byte near the very end", {{0, "1. d4\n"}, {testing::hugeSourceSize - 3, "x"}}, std::nullopt},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir.path("sparse.pgn");
        ::unlink(path.c_str());
        ASSERT_TRUE(testing::makeHugeSource(path)) << c.name;
        for (const auto& [at, text] : c.writes)
            ASSERT_TRUE(testing::makeHugeSource(path, text, at)) << c.name;
        for (const ByteCount pieceSize : {ByteCount{1}, ByteCount{7}, SourceReader::defaultPieceSize}) {
            const Merged merged = mergeAfterAnother(path, pieceSize);
            // Holes count as NULs. Holes alone, or NULs written into them, give an empty block,
            // while any other byte among them, even 3 bytes before the end, makes the source not
            // text.
            const std::string expected = c.block ? earlier + *c.block + "\r\n" : earlier;
            EXPECT_EQ(merged.text, expected) << c.name << ", pieces of " << pieceSize;
            EXPECT_EQ(merged.message, c.block ? "" : withPath(messages::notText, path))
                << c.name << ", pieces of " << pieceSize;
        }
    }
}

// Appends pieces until next() returns an empty one, which marks the end of the source.
std::string readAll(SourceReader& reader)
{
    std::string all;
    for (auto piece = reader.next(); !piece.empty(); piece = reader.next())
        all.append(piece);
    return all;
}

TEST(SourceReaderTest, StreamsAreReadToTheirEndUnderTheirName)
{
    const PieceCase cases[] = {
        {"CR LF split between pieces", "ab\r\ncd", "ab\r\ncd\r\n"s},
        {"NUL padding", "ab\n\0\0\0\0\0"s, "ab\r\n"s},
        {"a byte after NULs", "ab\0\0\0\0\0x"s, std::nullopt},
    };
    for (const auto& c : cases) {
        int ends[2];
        // A pipe has no size. Its write end is closed after the single write so the reader meets
        // end of input after the source.
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], c.source.data(), c.source.size()), static_cast<ssize_t>(c.source.size()));
        ::close(ends[1]);
        // Pieces of 3 bytes split "ab\r\ncd" between the CR and the LF.
        SourceReader reader(3);
        reader.openStream(ends[0], "standard input");
        // A stream opened by descriptor has no known size, so size() is nullopt.
        EXPECT_EQ(reader.size(), std::nullopt);
        std::string block;
        std::string message;
        try {
            block = sourceBlock(reader).bytes();
        } catch (const ENotTextFile& e) {
            message = e.what();
        }
        EXPECT_EQ(block, c.block.value_or("")) << c.name;
        // The message names the stream by the name given to openStream, where a file would have
        // its path.
        EXPECT_EQ(message, c.block ? "" : "File standard input is not an 8-bit text file") << c.name;
        reader.close();
        // close() must leave a descriptor it was handed open. fcntl(F_GETFD) succeeding shows that
        // ends[0] is still valid.
        EXPECT_NE(::fcntl(ends[0], F_GETFD), -1) << "the stream stays open";
        ::close(ends[0]);
    }
}

TEST(SourceReaderTest, FailuresToOpenOrToGetTheBufferCarryTheirMessages)
{
    TempDir dir;
    const auto path = dir.write("s.pgn", "x");
    SourceReader reader;
    EXPECT_THROW(reader.open(dir.path("missing.pgn")), EFOpenError);
    // dir.path("") names the folder itself, which cannot be opened as a source.
    EXPECT_THROW(reader.open(dir.path("")), EFOpenError);  // the folder itself
    reader.open(path);
    // After the two failed opens, the same reader still opens and reads a good file.
    EXPECT_EQ(readAll(reader), "x");

    // A piece size of 2^62 bytes cannot be allocated, and open reports that as EOutOfMemory.
    SourceReader tooLarge(ByteCount{1} << 62);
    EXPECT_THROW(tooLarge.open(path), EOutOfMemory);
}

}  // namespace
}  // namespace velmor
