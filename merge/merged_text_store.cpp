#include "merged_text_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "change_notifier.h"
#include "direct_writer.h"
#include "errors.h"
#include "file_copy.h"
#include "file_io.h"
#include "file_mapping.h"
#include "line_index.h"
#include "messages.h"
#include "run_then_always.h"
#include "target_file.h"
#include "text_folder.h"

namespace velmor {

namespace {

constexpr ByteCount maxFileSize = static_cast<ByteCount>(std::numeric_limits<off_t>::max());
// Every line of the text ends with CR LF.
constexpr ByteCount lineBreak = 2;

[[noreturn]] void textFull()
{
    throw EOutOfResources(messages::textFull);
}

}  // namespace

struct MergedTextStore::Impl {
    std::optional<ByteCount> capacity;
    std::string folder;  // empty: chosen for each new file
    FileDescriptor file;
    // Writes the text past the page cache where the file system allows;
    // none where it does not, and the text is written here through the
    // cache. Either way the disk starts on the text while it is written, so
    // the flush before a save has little left to do.
    std::unique_ptr<DirectWriter> writer;
    WriteBehind behind;
    ByteCount size = 0;
    LineIndex lines;
    mutable FileMapping mapping;  // remade lazily after each change
    // The file has become a saved target: it is never written or cut again,
    // and a further save copies it rather than giving it a second name.
    mutable bool givenAway = false;
    ChangeNotifier changes;

    Impl(std::optional<ByteCount> capacity, std::string folder, ByteCount mappingLimit)
        : capacity(capacity), folder(std::move(folder)), mapping(mappingLimit)
    {}

    ~Impl() { dropFile(); }

    FileDescriptor openFile() const
    {
        return folder.empty() ? openTextFile(textFolderCandidates()).file : openUnnamedFile(folder);
    }

    void dropFile()
    {
        mapping.release();
        writer.reset();
        file.close();
        givenAway = false;
    }

    // A file the text may be written into: a new one at first, and a copy
    // of the text when its file now belongs to a saved target.
    void ownFile()
    {
        if (file.isOpen() && !givenAway)
            return;
        FileDescriptor fresh = openFile();
        if (!fresh.isOpen() || (file.isOpen() && !copyFileBytes(file.get(), size, fresh.get())))
            textFull();
        dropFile();
        file = std::move(fresh);
        writer = DirectWriter::forFile(file.get());
        behind.startAt(0);
    }

    bool fits(ByteOffset at, ByteCount length) const
    {
        const ByteCount limit = capacity ? std::min(*capacity, maxFileSize) : maxFileSize;
        return at <= limit && length <= limit - at;
    }

    void put(std::string_view piece, ByteOffset& at)
    {
        if (!fits(at, piece.size()))
            textFull();
        if (writer) {
            if (!writer->write(piece))
                textFull();
        } else {
            if (!writeAllAt(file.get(), piece, at))
                textFull();
            behind.wrote(file.get(), at + piece.size());
        }
        lines.scan(piece, at);
        at += piece.size();
    }

    void appendOrThrow(const Block& block)
    {
        ownFile();
        ByteOffset at = size;
        if (writer)
            writer->begin(at);
        block.write([&](std::string_view piece) { put(piece, at); });
        put("\r\n", at);
        if (writer && !writer->finish())
            textFull();
        size = at;
    }

    // Appends the block, or leaves the text exactly as it was.
    void appendOrRollBack(const Block& block)
    {
        const auto mark = lines.mark();
        try {
            appendOrThrow(block);
        } catch (...) {
            rollBack(mark);
            throw;
        }
    }

    void rollBack(const LineIndex::Mark& mark)
    {
        lines.rollBack(mark);
        if (writer)
            writer->abandon();
        // Only `size` counts as text; a failed shrink costs disk space, not
        // correctness.
        if (file.isOpen() && !givenAway)
            (void)!::ftruncate(file.get(), static_cast<off_t>(size));
        behind.cutTo(size);
    }

    // Just past the `count`th LF at or after `at`; the end of the text when
    // there are fewer.
    ByteOffset afterLineEnds(ByteOffset at, LineCount count) const
    {
        constexpr ByteCount piece = ByteCount{1} << 20;
        while (count > 0 && at < size) {
            const auto bytes = mapping.view(FileMapping::scanned, file.get(), size, at, std::min(piece, size - at));
            if (bytes.empty())
                return size;
            const char* next = bytes.data();
            const char* const end = next + bytes.size();
            for (; count > 0; --count) {
                const void* lf = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
                if (!lf)
                    break;
                next = static_cast<const char*>(lf) + 1;
            }
            at += count > 0 ? bytes.size() : static_cast<ByteCount>(next - bytes.data());
        }
        return count > 0 ? size : at;
    }

    // Line `number` < the line count, which begins at `start`. The index
    // knows where the next line begins when this one reaches far; any other
    // is scanned to its end, which lies within LineIndex::longestWalk.
    TextLine lineAt(LineNumber number, ByteOffset start) const
    {
        const LineIndex::Start next = lines.nearestStart(number + 1);
        const ByteOffset end = next.line == number + 1 ? next.offset : afterLineEnds(start, 1);
        return makeLine(number, end >= start + lineBreak ? end - lineBreak - start : 0, start);
    }

    TextLine textEnd() const { return makeLine(lines.count(), 0, size); }
};

MergedTextStore::MergedTextStore(std::optional<ByteCount> capacity, std::string folder, ByteCount mappingLimit)
    : impl_(std::make_unique<Impl>(capacity, std::move(folder), mappingLimit))
{}

MergedTextStore::~MergedTextStore() = default;

void MergedTextStore::Clear()
{
    // A file handed over as a target must keep every byte.
    if (impl_->givenAway)
        impl_->dropFile();
    impl_->mapping.release();
    impl_->size = 0;
    impl_->lines.clear();
    if (impl_->file.isOpen())
        (void)!::ftruncate(impl_->file.get(), 0);
    impl_->behind.cutTo(0);
    impl_->changes.notify();
}

void MergedTextStore::Append(const Block& block)
{
    impl_->mapping.release();
    // Subscribers hear of a failed append too: the mappings are gone either
    // way, so whatever they hold of the text must be read again.
    runThenAlways([&] { impl_->appendOrRollBack(block); }, [&] { impl_->changes.notify(); });
}

void MergedTextStore::SaveToFile(const std::string& path) const
{
    const int from = impl_->file.get();
    const ByteCount length = impl_->size;
    TargetContent content;
    content.length = length;
    content.write = [from, length](int to) { return copyFileBytes(from, length, to); };
    content.linkable = impl_->givenAway ? -1 : from;
    if (writeTargetFile(path, content) == SaveOutcome::linked)
        impl_->givenAway = true;
}

ByteCount MergedTextStore::size() const
{
    return impl_->size;
}

LineCount MergedTextStore::lineCount() const
{
    return impl_->lines.count();
}

ByteOffset MergedTextStore::lineStart(LineNumber line) const
{
    if (line >= impl_->lines.count())
        return impl_->size;
    const LineIndex::Start nearest = impl_->lines.nearestStart(line);
    return impl_->afterLineEnds(nearest.offset, line - nearest.line);
}

ByteCount MergedTextStore::longestLine() const
{
    return impl_->lines.longest();
}

ByteCount MergedTextStore::lineIndexBytes() const
{
    return impl_->lines.bytesHeld();
}

TextLine MergedTextStore::line(LineNumber number) const
{
    if (number >= impl_->lines.count())
        return impl_->textEnd();
    return impl_->lineAt(number, lineStart(number));
}

TextLine MergedTextStore::lineAfter(const TextLine& line) const
{
    const LineNumber next = line.number() + 1;
    if (next >= impl_->lines.count())
        return impl_->textEnd();
    return impl_->lineAt(next, placeOf(line) + line.length() + lineBreak);
}

std::string_view MergedTextStore::lineBytes(const TextLine& line, ByteCount column, ByteCount length) const
{
    if (column >= line.length())
        return {};
    return bytes(placeOf(line) + column, std::min(length, line.length() - column));
}

ByteCount MergedTextStore::bytesBetween(LineNumber from, LineNumber to) const
{
    return lineStart(to) - lineStart(from);
}

std::string_view MergedTextStore::bytes(ByteOffset offset, ByteCount length) const
{
    if (offset >= impl_->size)
        return {};
    length = std::min(length, impl_->size - offset);
    return impl_->mapping.view(FileMapping::shown, impl_->file.get(), impl_->size, offset, length);
}

Subscription MergedTextStore::subscribe(std::function<void()> callback)
{
    return impl_->changes.subscribe(std::move(callback));
}

}  // namespace velmor
