#pragma once
// The merged text kept in an unnamed file on a disk rather than on the heap,
// so a merge of several gigabytes costs page cache, not process memory. A
// sparse line index (the start of every 512th line, and of any line that
// begins more than 1 MiB past the last one marked) lets the view find any
// line with a short scan, at a cost of well under a byte per line. A save onto the
// same file system hands the file itself over as the target, copying
// nothing; the store then starts a new file for the next text.
#include <memory>
#include <optional>
#include <string>

#include "file_mapping.h"
#include "ports/merged_text.h"
#include "ports/merged_text_source.h"

namespace velmor {

class MergedTextStore final : public MergedText, public MergedTextSource {
public:
    // `capacity`: the most bytes the text may hold. Without one, the text
    // may grow as far as the free space where its backing file lives.
    // `folder`: where the backing file lives; empty for the first folder on
    // a disk among the usual ones (see text_folder.h).
    // `mappingLimit`: the most bytes mapped at once, lowered by tests.
    explicit MergedTextStore(std::optional<ByteCount> capacity = std::nullopt, std::string folder = {},
                             ByteCount mappingLimit = FileMapping::unlimited);
    ~MergedTextStore() override;
    MergedTextStore(const MergedTextStore&) = delete;
    MergedTextStore& operator=(const MergedTextStore&) = delete;

    void Clear() override;
    void Append(const Block& block) override;
    void SaveToFile(const std::string& path) const override;

    ByteCount size() const override;
    LineCount lineCount() const override;
    ByteCount longestLine() const override;
    // The memory the line index holds, for the bench to report.
    ByteCount lineIndexBytes() const;
    TextLine line(LineNumber number) const override;
    TextLine lineAfter(const TextLine& line) const override;
    std::string_view lineBytes(const TextLine& line, ByteCount column, ByteCount length) const override;
    ByteCount bytesBetween(LineNumber from, LineNumber to) const override;
    Subscription subscribe(std::function<void()> callback) override;

    // The stored bytes themselves, which the lines are read from.
    // Where line `line` begins, for 0 <= line <= lineCount();
    // lineStart(lineCount()) == size().
    ByteOffset lineStart(LineNumber line) const;
    // Bytes [offset, offset + length) of the text, clipped at its end, CR LF
    // pairs included; valid and possibly shorter than asked as for
    // lineBytes().
    std::string_view bytes(ByteOffset offset, ByteCount length) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmor
