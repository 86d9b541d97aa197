#pragma once
// One merge run: every source, in order, becomes one block of the merged
// text. The window and the command line both run it, each with its own way
// of opening sources and of taking blocks, so the two give the same bytes and
// fail the same way: at the first source that cannot be read or taken, with
// that source's block taken back and the earlier ones kept.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "block.h"
#include "source_reader.h"
#include "text_units.h"

namespace velmor {

// What a run tells while it goes on. It is called on the run's own thread.
class MergeRunObserver {
public:
    virtual ~MergeRunObserver() = default;
    // After the source at `k` (1-based) of `n`, also when it failed, before
    // its failure travels on.
    virtual void sourceDone(int /*k*/, int /*n*/) {}
    // After every piece: the bytes of all sources read so far. It may throw
    // to stop the run; the source in hand is then taken back.
    virtual void bytesDone(ByteCount /*done*/) {}
};

class MergeRun {
public:
    // Opens `path` in `reader`; EFOpenError when it cannot.
    using Opener = std::function<void(const std::string& path, SourceReader& reader)>;
    // Takes the block and the CR LF after it; when that fails it takes back
    // whatever it had taken of the block and throws.
    using Append = std::function<void(const Block& block)>;

    MergeRun(Opener opener, Append append);

    // Merges `sources` in order. The first failure travels on after the
    // observer heard of its source (running out of memory as EOutOfMemory).
    // When `stop` becomes true the run ends at its next piece with EAbort,
    // the source in hand taken back.
    void run(const std::vector<std::string>& sources, MergeRunObserver& observer,
             const std::atomic<bool>* stop = nullptr);

private:
    void mergeSource(const std::string& path, SourceReader& reader, MergeRunObserver& observer,
                     const std::atomic<bool>* stop);

    Opener open_;
    Append append_;
    ByteCount finished_ = 0;  // bytes of the sources already merged
};

// The bytes the source at `path` will give, as far as it can be known
// beforehand, to tell a share of: a regular file's size now (a compressed
// file's compressed bytes, which is what its progress is told in); nothing
// for a FIFO, a stream of unknown length; 0 for anything else, which fails
// at once.
std::optional<ByteCount> sourceBytes(const std::string& path);
// The bytes of all of `paths`; nothing when any is unknown.
std::optional<ByteCount> sourceBytes(const std::vector<std::string>& paths);

}  // namespace velmor
