#pragma once
// Writes the merged text into a file descriptor in large writes, whatever
// the descriptor is: a file, a pipe, a terminal. Small pieces are gathered
// into one buffer; large ones go out as they are, in writes of at most
// largestWrite bytes (see file_io.h).
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "direct_writer.h"
#include "file_io.h"
#include "text_units.h"

namespace velmor::cli {

class OutputWriter {
public:
    // `name` stands for the descriptor in the reasons of failures.
    OutputWriter(int fd, std::string name);
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // EOutOfResources("Failed to Save Stream") when the descriptor refuses
    // bytes: a full disk, a closed pipe (where SIGPIPE is ignored), an I/O
    // error; the reason names the descriptor and the system's error.
    // Interrupted and short writes are carried on.
    void write(std::string_view piece);
    void flush();

    // For a file that is flushed to the disk once complete: from now on the
    // bytes go to the disk while the merge goes on, past the page cache
    // where the file system allows (see direct_writer.h), else through it
    // with every few MiB handed to the disk at once; the final flush then
    // waits only for the last of them. A descriptor that is no file ignores
    // it.
    void startWritingBehind();

    // Remembers the present end, so that a source that fails part-way can
    // be taken back. What is still in the buffer is simply dropped; what has
    // already gone out is cut off again only where the descriptor is a
    // regular file: a pipe or a terminal keeps what it was given.
    void mark();
    void takeBackToMark();

private:
    // Every byte of `bytes` goes out, or EOutOfResources.
    void send(std::string_view bytes);
    // EOutOfResources naming the output and the reason in errno.
    [[noreturn]] void writeFailed() const;
    // The bytes handed in so far.
    ByteCount handedIn() const;

    int fd_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    ByteCount written_ = 0;  // bytes that have gone out to fd_
    ByteCount mark_ = 0;     // bytes handed in before the mark
    bool writingBehind_ = false;
    ByteOffset behindStart_ = 0;  // the file offset where written_ began
    WriteBehind behind_;
    // Takes every byte once set; written_ and used_ then stay as they were.
    std::unique_ptr<DirectWriter> direct_;
    ByteOffset directStart_ = 0;  // the file offset of the first byte handed in
};

}  // namespace velmor::cli
