// The merged text as the view reads it, one table of cases run against the
// tests' stand-in and the real store alike, and the made-up texts of the
// view's tests held to the same reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "made_up_text.h"
#include "merged_text_steps.h"

namespace velmor {
namespace {

using testing::append;
using testing::appendBroken;
using testing::clear;
using testing::Step;
using Lines = std::vector<std::string>;

template <typename Text> class MergedTextSourceContract : public ::testing::Test {};

TYPED_TEST_SUITE(MergedTextSourceContract, testing::MergedTexts, testing::MergedTextName);

void expectLine(const MergedTextSource& text, const TextLine& line, LineNumber number, const std::string& bytes)
{
    EXPECT_EQ(line.number(), number);
    EXPECT_EQ(line.length(), bytes.size()) << "line " << number;
    EXPECT_EQ(testing::wholeLine(text, line), bytes) << "line " << number;
}

// Columns of a line: whole, inside, clipped at its end, past it, none.
void expectWindows(const MergedTextSource& text, const TextLine& line, const std::string& bytes)
{
    const ByteCount length = bytes.size();
    const struct {
        ByteCount column, length;
    } windows[] = {{0, length}, {1, 2}, {length ? length - 1 : 0, 10}, {length, 1}, {length + 5, 1}, {0, 0}};
    for (const auto& w : windows) {
        const std::string expected = w.column < length ? bytes.substr(w.column, w.length) : "";
        EXPECT_EQ(std::string(text.lineBytes(line, w.column, w.length)), expected)
            << "line " << line.number() << " from " << w.column << " for " << w.length;
    }
}

// `text` holds `lines`, each followed by CR LF, and nothing else: so it
// reads, line by line, on a walk down and by number, in windows of a line,
// and in the bytes counted between lines.
void expectReads(const MergedTextSource& text, const Lines& lines)
{
    std::vector<ByteCount> starts{0};
    for (const std::string& line : lines)
        starts.push_back(starts.back() + line.size() + 2);
    ByteCount longest = 0;
    for (const std::string& line : lines)
        longest = std::max<ByteCount>(longest, line.size());
    const LineCount count = lines.size();
    EXPECT_EQ(text.size(), starts.back());
    EXPECT_EQ(text.lineCount(), count);
    EXPECT_EQ(text.longestLine(), longest);

    TextLine walked = text.line(0);
    for (LineNumber n = 0; n < count; ++n) {
        expectLine(text, walked, n, lines[n]);
        expectLine(text, text.line(n), n, lines[n]);
        expectWindows(text, text.line(n), lines[n]);
        walked = text.lineAfter(walked);
    }
    // After the last line break: the text's end, an empty line.
    for (const TextLine end : {walked, text.line(count), text.line(count + 5)}) {
        expectLine(text, end, count, "");
        EXPECT_EQ(text.lineBytes(end, 0, 10), "");
    }

    for (LineNumber from = 0; from <= count; from += std::max<LineCount>(1, count / 7))
        for (LineNumber to = from; to <= count; ++to)
            EXPECT_EQ(text.bytesBetween(from, to), starts[to] - starts[from]) << from << " to " << to;
}

// More lines than the store's index marks every 512, and a line longer than
// it walks over.
std::string manyLines()
{
    std::string source;
    for (int k = 0; k < 1200; ++k)
        source += "line " + std::to_string(k) + "\n";
    return source + std::string((1u << 20) + 100, 'L') + "\nend";
}

Lines linesOf(const std::string& source)
{
    Lines lines;
    std::size_t from = 0;
    for (std::size_t lf = source.find('\n'); lf != std::string::npos; lf = source.find('\n', from = lf + 1))
        lines.push_back(source.substr(from, lf - from));
    lines.push_back(source.substr(from));
    return lines;
}

struct ReadCase {
    const char* name;
    std::optional<ByteCount> capacity;
    std::vector<Step> steps;
    Lines lines;  // each followed by CR LF
};

std::vector<ReadCase> readCases()
{
    Lines many = linesOf(manyLines());
    many.push_back("");
    // Long lines are indexed one by one: an append that does not fit must
    // take back its long lines too, or the lines after them would be looked
    // for in the wrong place.
    const std::string longLine(100'000, 'L');
    const std::string shorter = longLine.substr(0, 70'000);
    return {
        {"empty", {}, {}, {}},
        {"one block", {}, {append("a")}, {"a", ""}},
        {"blocks with empty lines", {}, {append("ab\n\ncd"), append("")}, {"ab", "", "cd", "", ""}},
        {"many lines and a long one", {}, {append(manyLines())}, many},
        {"after clear and a new append", {}, {append("old\nlines"), clear(), append("new")}, {"new", ""}},
        {"after an append that did not fit", 20, {append("kept"), append("far too long to fit")}, {"kept", ""}},
        {"after a block with long lines broke off", {}, {append("a"), appendBroken(manyLines())}, {"a", ""}},
        {"after a block with long lines did not fit",
         300'000,
         {append("a\n" + longLine + "\nb\n"), append("c\n" + longLine + "\n" + longLine + "\nd\n"),
          append(shorter + "\ne\n")},
         {"a", longLine, "b", "", shorter, "e", ""}},
    };
}

TYPED_TEST(MergedTextSourceContract, ReadsTheLinesItHolds)
{
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        const auto text = testing::makeMergedText<TypeParam>(c.capacity);
        testing::makeChanges(*text, c.steps);
        expectReads(*text, c.lines);
    }
}

struct NoticeCase {
    const char* name;
    std::optional<ByteCount> capacity;
    std::vector<Step> steps;
    std::vector<ByteCount> sizesSeen;  // by the subscriber, at each call
};

const NoticeCase noticeCases[] = {
    {"an append is told once it is made", {}, {append("ab")}, {6}},
    {"clear is told, even of an empty text", {}, {clear()}, {0}},
    {"every change is told in turn", {}, {append("a"), append("b"), clear()}, {5, 10, 0}},
    {"an append that did not fit is told once it is taken back", 10, {append("ab"), append("toolong")}, {6, 6}},
    {"a block that broke off is told once it is taken back", {}, {append("a"), appendBroken("b\nc")}, {5, 5}},
};

TYPED_TEST(MergedTextSourceContract, TellsItsSubscriberOfEveryChange)
{
    for (const NoticeCase& c : noticeCases) {
        const auto text = testing::makeMergedText<TypeParam>(c.capacity);
        std::vector<ByteCount> seen;
        const Subscription subscription = text->subscribe([&] { seen.push_back(text->size()); });
        testing::makeChanges(*text, c.steps);
        EXPECT_EQ(seen, c.sizesSeen) << c.name;
    }
}

TYPED_TEST(MergedTextSourceContract, TellsEverySubscriberUntilItsSubscriptionEnds)
{
    const auto text = testing::makeMergedText<TypeParam>(std::nullopt);
    int first = 0, second = 0;
    Subscription one = text->subscribe([&first] { ++first; });
    {
        const Subscription two = text->subscribe([&second] { ++second; });
        text->Append(Block("a"));
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        one.reset();
        text->Clear();
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
    }
    text->Append(Block("b"));
    EXPECT_EQ(second, 2) << "a subscription that went is not told";
}

// A subscriber that fails is heard, but never in place of why an append
// failed: that is what the user must be told.
TYPED_TEST(MergedTextSourceContract, AFailingSubscriberDoesNotHideWhyAnAppendFailed)
{
    const auto text = testing::makeMergedText<TypeParam>(10);
    const Subscription subscription = text->subscribe([] { throw std::runtime_error("subscriber"); });
    EXPECT_THROW(text->Append(Block("ab")), std::runtime_error);
    EXPECT_EQ(text->size(), 6u) << "the append itself was made";
    try {
        text->Append(Block("toolong"));
        ADD_FAILURE() << "the append should not fit";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "RichEdit line insertion error");
    }
    EXPECT_EQ(text->size(), 6u);
}

TYPED_TEST(MergedTextSourceContract, ASubscriptionMayOutliveTheText)
{
    auto text = testing::makeMergedText<TypeParam>(std::nullopt);
    int calls = 0;
    Subscription subscription = text->subscribe([&calls] { ++calls; });
    text->Clear();
    text.reset();
    subscription.reset();
    EXPECT_EQ(calls, 1);
}

// The view's tests show texts too large to hold, made up as they are read:
// they must read as a text holding their bytes would.
TEST(MadeUpTextTest, ReadsAsATextHoldingItsBytes)
{
    Lines numbered;
    for (int k = 0; k < 70; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "line %010d", k);
        numbered.push_back(line);
    }
    expectReads(testing::MadeUpText::numbered(70), numbered);
    expectReads(testing::MadeUpText::repeating(3, 25, "abc"), Lines(3, "abcabcabcabcabcabcabcabca"));
    expectReads(testing::MadeUpText::repeating(0, 25), {});
}

}  // namespace
}  // namespace velmor
