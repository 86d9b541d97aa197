#pragma once
// The merged text held in a string: a stand-in for the file-backed store
// that behaves like it as a MergedText and a MergedTextSource (the contract
// tests run the same cases against both). Its lines are indexed one start
// per line, which suits the small texts of tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "change_notifier.h"
#include "ports/merged_text.h"
#include "ports/merged_text_source.h"

namespace velmor::testing {

class FakeMergedText final : public MergedText, public MergedTextSource {
public:
    // `capacity`: the most bytes the text may hold, as for the store.
    explicit FakeMergedText(std::optional<ByteCount> capacity = std::nullopt) : capacity(capacity) {}

    void Clear() override;
    void Append(const Block& block) override;
    void SaveToFile(const std::string& path) const override;

    ByteCount size() const override { return text_.size(); }
    LineCount lineCount() const override { return starts_.size() - 1; }
    ByteCount longestLine() const override { return longest_; }
    TextLine line(LineNumber number) const override;
    TextLine lineAfter(const TextLine& line) const override { return this->line(line.number() + 1); }
    std::string_view lineBytes(const TextLine& line, ByteCount column, ByteCount length) const override;
    ByteCount bytesBetween(LineNumber from, LineNumber to) const override;
    Subscription subscribe(std::function<void()> callback) override { return changes_.subscribe(std::move(callback)); }

    // Extras of the stand-in, outside the contract.

    // The most bytes the text may hold from the next Append on.
    std::optional<ByteCount> capacity;
    // The whole text.
    const std::string& bytes() const { return text_; }
    // Adds `lines` as they are, without the empty line an Append ends with,
    // for views of texts that no merge makes. Every line in `lines` ends
    // with CR LF.
    void appendLines(std::string_view lines);

private:
    // Adds the block and CR LF, or nothing when that throws.
    void appendOrRollBack(const Block& block);
    // Adds `piece` at the end, or throws when it does not fit.
    void put(std::string_view piece);

    std::string text_;
    std::vector<ByteOffset> starts_{0};  // of every line, and the text's end
    ByteCount longest_ = 0;
    ChangeNotifier changes_;
};

}  // namespace velmor::testing
