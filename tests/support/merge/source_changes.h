#pragma once
// Sources that another program changes while they are read, as a table
// that the workflow's tests and the command line's tests both run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "temp_dir.h"
#include "text_units.h"

namespace velmor::testing {

// Several of the reader's pieces, so that the change comes while it reads.
inline const std::string changingSourceBytes = [] {
    std::string text;
    while (text.size() < 3 * (ByteCount{1} << 20))
        text += "[Event \"Long\"]\n1. e4 e5 2. Nf3 Nc6 *\n\n";
    return text;
}();

// The block of text whose lines end with LF.
inline std::string withCrLf(const std::string& text)
{
    std::string block;
    for (const char c : text)
        block += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return block;
}

struct SourceChange {
    const char* name;
    std::function<void(TempDir&, const std::string& path)> apply;
    bool fails;  // else the block of the whole old text
};

inline const SourceChange sourceChanges[] = {
    {"shrinks", [](TempDir&, const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 1000), 0); }, true},
    {"is cut to 0 bytes", [](TempDir&, const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }, true},
    {"grows",
     [](TempDir&, const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         ASSERT_EQ(::write(fd, "1. d4 *\n", 8), 8);
         ::close(fd);
     },
     true},
    {"is rewritten, keeping its size",
     [](TempDir&, const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_EQ(::pwrite(fd, "XXXX", 4, static_cast<off_t>(changingSourceBytes.size() - 10)), 4);
         ::close(fd);
     },
     true},
    // The path now leads elsewhere; the file opened lost its name, which
    // changes it too.
    {"is replaced by a link",
     [](TempDir& dir, const std::string& path) {
         ASSERT_EQ(::symlink(dir.write("other.pgn", "other\n").c_str(), dir.path("link").c_str()), 0);
         ASSERT_EQ(::rename(dir.path("link").c_str(), path.c_str()), 0);
     },
     true},
    {"is read by another program", [](TempDir&, const std::string& path) { (void)TempDir::read(path); }, false},
};

// The source at `path` with times from long ago, so that any write to it
// shows in them, however coarse the file system's clock is.
inline std::string writeOldSource(TempDir& dir)
{
    const std::string path = dir.write("changing.pgn", changingSourceBytes);
    const timespec longAgo[] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), longAgo, 0);
    return path;
}

}  // namespace velmor::testing
