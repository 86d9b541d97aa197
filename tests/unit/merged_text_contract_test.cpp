// The merged text as the merge workflow changes it, one table of cases run
// against the tests' stand-in and the real store alike: a stand-in that
// passes here behaves like the store wherever a test puts it in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "merged_text_steps.h"
#include "temp_dir.h"

namespace velmor {
namespace {

using testing::append;
using testing::appendBroken;
using testing::clear;
using testing::Step;
using testing::TempDir;

template <typename Text> class MergedTextContract : public ::testing::Test {
protected:
    // The bytes a save of `text` writes.
    std::string saved(const MergedText& text)
    {
        const std::string path = dir.path("saved-" + std::to_string(saves++) + ".pgn");
        text.SaveToFile(path);
        return TempDir::read(path);
    }

    TempDir dir;
    int saves = 0;
};

TYPED_TEST_SUITE(MergedTextContract, testing::MergedTexts, testing::MergedTextName);

struct TextCase {
    const char* name;
    std::optional<ByteCount> capacity;
    std::vector<Step> steps;
    std::string bytes;                // the text afterwards, as a save writes it
    std::vector<std::string> errors;  // the messages of the steps that failed
};

const char* const textFull = "RichEdit line insertion error";

const TextCase textCases[] = {
    {"a new text is empty", {}, {}, "", {}},
    {"an append adds the block and an empty line", {}, {append("1. e4 e5")}, "1. e4 e5\r\n\r\n", {}},
    {"appends follow one another with CR LF line ends",
     {},
     {append("a\nb"), append("c\r\n"), append("d\re")},
     "a\r\nb\r\n\r\nc\r\n\r\nd\r\ne\r\n\r\n",
     {}},
    {"an empty block adds an empty line", {}, {append("")}, "\r\n", {}},
    {"clear empties the text", {}, {append("a"), clear()}, "", {}},
    {"an append after clear starts afresh", {}, {append("a"), clear(), append("b")}, "b\r\n\r\n", {}},
    {"an append may fill the capacity exactly", 7, {append("abc")}, "abc\r\n\r\n", {}},
    {"one byte over the capacity fails and keeps the text before",
     12,
     {append("ab"), append("abc")},
     "ab\r\n\r\n",
     {textFull}},
    {"the empty line after the block counts against the capacity", 6, {append("abc")}, "", {textFull}},
    {"a block larger than the capacity fails whole", 10, {append(std::string(100, 'x'))}, "", {textFull}},
    {"the text takes what still fits after a failed append",
     12,
     {append("ab"), append("abcdef"), append("a")},
     "ab\r\n\r\na\r\n\r\n",
     {textFull}},
    {"clear gives the capacity back",
     8,
     {append("abcd"), append("a"), clear(), append("abcd")},
     "abcd\r\n\r\n",
     {textFull}},
    {"a block that breaks off part-way is taken back whole",
     {},
     {append("a"), appendBroken("b\nc"), append("d")},
     "a\r\n\r\nd\r\n\r\n",
     {testing::brokenBlockMessage}},
};

TYPED_TEST(MergedTextContract, ChangesAsTheStepsSay)
{
    for (const TextCase& c : textCases) {
        const auto text = testing::makeMergedText<TypeParam>(c.capacity);
        EXPECT_EQ(testing::makeChanges(*text, c.steps), c.errors) << c.name;
        EXPECT_EQ(this->saved(*text), c.bytes) << c.name;
    }
}

// Each save is a file of its own: neither a later change of the text nor a
// change of one file reaches another.
TYPED_TEST(MergedTextContract, SavesTwiceToTwoIndependentIdenticalFiles)
{
    const auto text = testing::makeMergedText<TypeParam>(std::nullopt);
    text->Append(Block("a\nb"));
    const std::string first = this->dir.path("first.pgn"), second = this->dir.path("second.pgn");
    text->SaveToFile(first);
    text->SaveToFile(second);
    EXPECT_EQ(TempDir::read(first), "a\r\nb\r\n\r\n");
    EXPECT_EQ(TempDir::read(second), "a\r\nb\r\n\r\n");

    std::ofstream(first, std::ios::app) << "edited";
    EXPECT_EQ(TempDir::read(second), "a\r\nb\r\n\r\n");
    text->Append(Block("c"));
    EXPECT_EQ(this->saved(*text), "a\r\nb\r\n\r\nc\r\n\r\n");
    text->Clear();
    EXPECT_EQ(TempDir::read(first), "a\r\nb\r\n\r\nedited");
    EXPECT_EQ(TempDir::read(second), "a\r\nb\r\n\r\n");
}

TYPED_TEST(MergedTextContract, SaveReplacesAFileWholeOrTellsWhyItCannot)
{
    const auto text = testing::makeMergedText<TypeParam>(std::nullopt);
    text->Append(Block("new"));
    const std::string existing = this->dir.write("existing.pgn", "an older and longer text\r\n");
    text->SaveToFile(existing);
    EXPECT_EQ(TempDir::read(existing), "new\r\n\r\n");

    const std::string missing = this->dir.path("missing/all.pgn");
    try {
        text->SaveToFile(missing);
        ADD_FAILURE() << "a save into a missing folder should fail";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + missing);
    }
    EXPECT_FALSE(std::filesystem::exists(this->dir.path("missing")));
}

}  // namespace
}  // namespace velmor
