#include "merge_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include "block.h"
#include "compressing_writer.h"
#include "errors.h"
#include "source_opener.h"
#include "target_file.h"

namespace velmor::cli {

namespace {

constexpr const char* standardOutputName = "standard output";

// The bytes a source will give, as far as it can be known beforehand;
// standard input's only when it is a file.
std::optional<ByteCount> expectedSize(const std::string& source)
{
    if (source != "-")
        return sourceBytes(source);
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    return at >= 0 && at < st.st_size ? st.st_size - at : 0;
}

std::optional<ByteCount> totalSize(const std::vector<std::string>& sources)
{
    ByteCount total = 0;
    for (const std::string& source : sources) {
        const std::optional<ByteCount> size = expectedSize(source);
        if (!size)
            return std::nullopt;
        total += *size;
    }
    return total;
}

// A progress line over the merged text itself would garble it.
bool wantsProgress(const MergeRequest& request)
{
    return !request.quiet && ::isatty(STDERR_FILENO) && (request.target || !::isatty(STDOUT_FILENO));
}

}  // namespace

MergeCommand::MergeCommand(const MergeRequest& request) : request_(request)
{
    if (wantsProgress(request))
        progress_.emplace(STDERR_FILENO, totalSize(request.sources));
}

void MergeCommand::run()
{
    if (request_.target)
        toTarget(*request_.target);
    else
        toStandardOutput();
}

void MergeCommand::toStandardOutput()
{
    OutputWriter out(STDOUT_FILENO, standardOutputName);
    try {
        mergeInto(out);
    } catch (...) {
        // What came before the failing source stays written; the failure
        // itself is what is reported, not a further one while flushing.
        try {
            out.flush();
        } catch (const Exception&) {
        }
        throw;
    }
    out.flush();
}

void MergeCommand::toTarget(const std::string& target)
{
    // The text goes straight into a new file beside the target, which takes
    // the target's name only when complete; a failure thrown from the writer
    // leaves nothing behind and the target as it was.
    // Its length is known only at the end, so it is saved as a stream.
    const decode::TargetPacking packing = decode::targetPackingOf(target);
    writeTargetFile(target, [this, packing, &target](int fd) {
        if (packing != decode::TargetPacking::plain) {
            compressInto(fd, packing);
            return true;
        }
        OutputWriter out(fd, target);
        out.startWritingBehind();
        mergeInto(out);
        out.flush();
        return true;
    });
}

void MergeCommand::compressInto(int fd, decode::TargetPacking packing)
{
    // A failed source fails the whole target, so nothing is taken back.
    decode::CompressingWriter out(fd, packing);
    mergeInto([&out](const Block& block) {
        block.write([&out](std::string_view piece) { out.write(piece); });
        out.write("\r\n");
    });
    out.finish();
}

void MergeCommand::mergeInto(OutputWriter& out)
{
    mergeInto([&out](const Block& block) { append(out, block); });
}

void MergeCommand::mergeInto(const MergeRun::Append& append)
{
    MergeRun run(openCommandLineSource, append);
    run.run(request_.sources, *this);
}

void MergeCommand::append(OutputWriter& out, const Block& block)
{
    out.mark();
    try {
        block.write([&](std::string_view piece) { out.write(piece); });
        out.write("\r\n");
    } catch (...) {
        out.takeBackToMark();
        throw;
    }
}

void MergeCommand::bytesDone(ByteCount done)
{
    if (progress_)
        progress_->update(done);
}

}  // namespace velmor::cli
