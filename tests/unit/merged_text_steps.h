#pragma once
// What the contract tests of the merged text share: the texts they run
// against, and changes of a text written down as steps for tables of cases.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "block.h"
#include "errors.h"
#include "fake_merged_text.h"
#include "merged_text_store.h"

namespace velmor::testing {

// Every implementation of MergedText and MergedTextSource: the tests'
// stand-in must pass the same cases as the real store.
using MergedTexts = ::testing::Types<FakeMergedText, MergedTextStore>;

struct MergedTextName {
    template <typename Text> static std::string GetName(int)
    {
        return std::is_same_v<Text, MergedTextStore> ? "Store" : "Fake";
    }
};

template <typename Text> std::unique_ptr<Text> makeMergedText(std::optional<ByteCount> capacity)
{
    return std::make_unique<Text>(capacity);
}

// One change of a text.
struct Step {
    enum Kind { append, clear, appendBroken } kind;
    std::string text;  // the source text of the block appended
};

inline Step append(std::string text)
{
    return {Step::append, std::move(text)};
}
inline Step clear()
{
    return {Step::clear, {}};
}
// Appends a block that hands over the block of `text` and then breaks off,
// as a source does that turns out not to be text part-way.
inline Step appendBroken(std::string text)
{
    return {Step::appendBroken, std::move(text)};
}

// Every byte of `line`, read on where a window handed out less.
inline std::string wholeLine(const MergedTextSource& text, const TextLine& line)
{
    std::string bytes;
    while (bytes.size() < line.length()) {
        const std::string_view piece = text.lineBytes(line, bytes.size(), line.length() - bytes.size());
        if (piece.empty())
            break;
        bytes += piece;
    }
    return bytes;
}

constexpr const char* brokenBlockMessage = "File broken.pgn is not an 8-bit text file";

// Makes the changes in order; returns the message of each error a step
// ended with.
inline std::vector<std::string> makeChanges(MergedText& text, const std::vector<Step>& steps)
{
    std::vector<std::string> errors;
    for (const Step& step : steps) {
        try {
            switch (step.kind) {
            case Step::append:
                text.Append(Block(step.text));
                break;
            case Step::clear:
                text.Clear();
                break;
            case Step::appendBroken:
                text.Append(Block([&step](const Block::Sink& sink) {
                    Block(step.text).write(sink);
                    throw ENotTextFile(brokenBlockMessage);
                }));
                break;
            }
        } catch (const Exception& e) {
            errors.push_back(e.what());
        }
    }
    return errors;
}

}  // namespace velmor::testing
