#pragma once
// The merge that velmor-merge runs: every source in the order given becomes
// one block of the merged text, followed by CR LF, exactly as in the window.
// The text is not kept anywhere: it streams through one reading buffer and
// one writing buffer into standard output or the target file, so memory
// stays the same whatever the sources' sizes.
#include <optional>

#include "command_line.h"
#include "compressing_writer.h"
#include "merge_run.h"
#include "output_writer.h"
#include "progress_line.h"
#include "source_reader.h"

namespace velmor::cli {

class MergeCommand final : private MergeRunObserver {
public:
    explicit MergeCommand(const MergeRequest& request);

    // Throws the first failure as a velmor::Exception, with the window's
    // message for it and the system's reason.
    void run();

private:
    void toStandardOutput();
    void toTarget(const std::string& target);
    // A target whose name asks for gzip, bzip2, xz or zstd.
    void compressInto(int fd, decode::TargetPacking packing);
    void mergeInto(OutputWriter& out);
    void mergeInto(const MergeRun::Append& append);
    // Takes the block and its CR LF, or takes them back when it fails.
    static void append(OutputWriter& out, const Block& block);
    void bytesDone(ByteCount done) override;

    const MergeRequest& request_;
    std::optional<ProgressLine> progress_;
};

}  // namespace velmor::cli
