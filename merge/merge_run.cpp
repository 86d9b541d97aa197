#include "merge_run.h"

#include <sys/stat.h>

#include <new>

#include "errors.h"
#include "run_then_always.h"

namespace velmor {

namespace {

void throwIfStopped(const std::atomic<bool>* stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw EAbort();
}

}  // namespace

MergeRun::MergeRun(Opener opener, Append append) : open_(std::move(opener)), append_(std::move(append)) {}

void MergeRun::run(const std::vector<std::string>& sources, MergeRunObserver& observer, const std::atomic<bool>* stop)
{
    finished_ = 0;
    const int n = static_cast<int>(sources.size());
    // One reader, and so one buffer, serves the whole run; it is released
    // when the run ends, after success and failure alike.
    SourceReader reader;
    for (int k = 1; k <= n; ++k) {
        runThenAlways([&] { mergeSource(sources[static_cast<std::size_t>(k - 1)], reader, observer, stop); },
                      [&] { observer.sourceDone(k, n); });
    }
}

void MergeRun::mergeSource(const std::string& path, SourceReader& reader, MergeRunObserver& observer,
                           const std::atomic<bool>* stop)
{
    try {
        throwIfStopped(stop);
        open_(path, reader);
        // Every piece passes the observer and the stop request on its way
        // into the text, so a stop or a progress report never waits for a
        // large source to end.
        const Block source = sourceBlock(reader);
        append_(Block([&](const Block::Sink& sink) {
            source.write([&](std::string_view piece) {
                sink(piece);
                throwIfStopped(stop);
                observer.bytesDone(finished_ + reader.position());
            });
        }));
        finished_ += reader.position();
        reader.close();
    } catch (const std::bad_alloc&) {
        reader.close();
        throw EOutOfMemory();
    } catch (...) {
        reader.close();
        throw;
    }
}

std::optional<ByteCount> sourceBytes(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    if (S_ISFIFO(st.st_mode))
        return std::nullopt;
    return S_ISREG(st.st_mode) ? static_cast<ByteCount>(st.st_size) : 0;
}

std::optional<ByteCount> sourceBytes(const std::vector<std::string>& paths)
{
    ByteCount total = 0;
    for (const std::string& path : paths) {
        const std::optional<ByteCount> size = sourceBytes(path);
        if (!size)
            return std::nullopt;
        total += *size;
    }
    return total;
}

}  // namespace velmor
