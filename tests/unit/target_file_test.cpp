/*
 * Checks writeTargetFile and MergedTextStore::SaveToFile, which save bytes under a path. The exact
 * bytes must reach the target whatever its extension. An existing file is replaced but keeps its
 * permission bits, and links are followed while staying links. A failure from a missing folder,
 * permissions, a writer that returns false or throws, a full disk or a killed process must leave
 * the folder as it was, with no extra file. snapshot records a folder's entries with their
 * contents or link targets, and the tests compare it before and after. Further cases cover the
 * leftovers of killed saves, and FIFOs, sockets and devices as targets.
 */
#include "target_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "errors.h"
#include "merged_text_store.h"
#include "ordinary_user.h"
#include "small_disk.h"
#include "socket_file.h"
#include "temp_dir.h"
#include "watchdog.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Every entry below `folder` with the file contents and link targets, to
// show that a failed save left nothing behind and changed nothing.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    // Keys are full paths, so a stray file shows up as an extra entry. The link test comes first
    // because directory_entry::is_regular_file follows links, and recursive_directory_iterator
    // does not enter linked folders by default.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto& path = entry.path();
        if (entry.is_symlink())
            entries[path.string()] = "-> " + fs::read_symlink(path).string();
        else if (entry.is_regular_file())
            entries[path.string()] = TempDir::read(path.string());
        else
            entries[path.string()] = "folder";
    }
    return entries;
}

std::string folderOf(const TempDir& dir)
{
    // A name inside the temporary folder whose parent is the folder itself, whatever form path("")
    // takes.
    return fs::path(dir.path("x")).parent_path().string();
}

ContentWriter writing(const std::string& bytes)
{
    // Success only when one write call takes every byte; a short write counts as a failure.
    return [bytes](int fd) { return ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()); };
}

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Keeps the permission bits, including setuid, setgid and sticky, and drops the file type. If
    // stat fails, the zeroed buffer gives 0.
    return st.st_mode & 07777;
}

// 8-bit bytes, lines of CR LF and an empty line after each block.
void fill(MergedTextStore& store)
{
    // The bytes \xE9, \xFF and \x80 show that saving converts no characters.
    store.Append(Block("[Event \"Caf\xE9\"]\r\n1. e4 e5 \xFF\x80 *\r\n"));
    store.Append(Block("second"));
}

TEST(TargetFileTest, SavesTheExactBytesWhateverTheExtension)
{
    TempDir dir;
    MergedTextStore store;
    fill(store);
    const std::string text(store.bytes(0, store.size()));
    // One store saved under five names. Each file must hold the same bytes, so the extension
    // changes nothing.
    for (const char* name : {"games.txt", "games.rtf", "games.pgn", "games.other", "games"}) {
        store.SaveToFile(dir.path(name));
        EXPECT_EQ(TempDir::read(dir.path(name)), text) << name;
    }
    EXPECT_EQ(std::string(store.bytes(0, store.size())), text) << "saving leaves the text as it was";
    // Exactly the five saved files, with nothing else beside them.
    EXPECT_EQ(snapshot(folderOf(dir)).size(), 5u) << "no temporary file left";
}

TEST(TargetFileTest, ReplacesAnExistingFileAndKeepsItsPermissionBits)
{
    TempDir dir;
    // The old content is longer than the new, so a write over it without truncation would leave
    // its tail in the file.
    const std::string target = dir.write("games.pgn", "a much longer old content than the new one\r\n");
    ::chmod(target.c_str(), 0640);

    writeTargetFile(target, writing("new\r\n"));
    EXPECT_EQ(TempDir::read(target), "new\r\n");
    EXPECT_EQ(modeOf(target), 0640u);

    // With umask 027, a new file's 0666 becomes 0640.
    const mode_t oldMask = ::umask(027);
    writeTargetFile(dir.path("fresh.pgn"), writing("x"));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(dir.path("fresh.pgn")), 0640u) << "a new file gets 0666 less the umask";
}

TEST(TargetFileTest, ALinkStaysAndTheFileItLeadsToIsReplaced)
{
    TempDir dir;
    fs::create_directory(dir.path("sub"));
    dir.write("sub/real.pgn", "old");
    fs::create_symlink("sub/real.pgn", dir.path("relative"));
    // `chain` is an absolute link to another link. Saving through it must reach sub/real.pgn
    // across both links.
    fs::create_symlink(dir.path("relative"), dir.path("chain"));  // absolute, to a link
    // A dangling link. The save must create sub/new.pgn where the link points and leave the link
    // itself.
    fs::create_symlink("sub/new.pgn", dir.path("dangling"));

    writeTargetFile(dir.path("chain"), writing("via chain"));
    EXPECT_EQ(TempDir::read(dir.path("sub/real.pgn")), "via chain");
    writeTargetFile(dir.path("dangling"), writing("via dangling"));
    EXPECT_EQ(TempDir::read(dir.path("sub/new.pgn")), "via dangling");

    const auto after = snapshot(folderOf(dir));
    EXPECT_EQ(after.at(dir.path("relative")), "-> sub/real.pgn");
    EXPECT_EQ(after.at(dir.path("chain")), "-> " + dir.path("relative"));
    EXPECT_EQ(after.at(dir.path("dangling")), "-> sub/new.pgn");
    // Six entries: sub, sub/real.pgn, sub/new.pgn and the three links.
    EXPECT_EQ(after.size(), 6u) << "no temporary file left";
}

// Cases that fail for every user, root included.
TEST(TargetFileTest, WhereNoFileCanBeCreatedNothingIsWritten)
{
    TempDir dir;
    fs::create_directory(dir.path("folder"));
    dir.write("folder/inside.pgn", "keep");
    dir.write("plain.pgn", "keep too");
    // loop1 and loop2 point at each other, so neither can be resolved.
    fs::create_symlink("loop2", dir.path("loop1"));
    fs::create_symlink("loop1", dir.path("loop2"));
    // In order: a missing folder, a folder, a folder with a trailing slash, a plain file used as a
    // folder, a link loop, and an empty path.
    const std::string paths[] = {
        dir.path("missing \xE9 %s %n/games.pgn"),  // 8-bit, and no format
        dir.path("folder"),
        dir.path("folder") + "/",
        dir.path("plain.pgn/games.pgn"),
        dir.path("loop1"),
        "",
    };
    const auto before = snapshot(folderOf(dir));
    for (const std::string& path : paths) {
        try {
            writeTargetFile(path, writing("new"));
            ADD_FAILURE() << "saved to " << path;
        } catch (const EFCreateError& e) {
            // The message carries the path exactly as given, 8-bit bytes and % signs included.
            EXPECT_EQ(e.what(), "Cannot create file " + path);
        }
        EXPECT_EQ(snapshot(folderOf(dir)), before) << path;
    }
}

struct PermissionCase {
    const char* name;
    bool fileExists;
    mode_t fileMode;
    mode_t folderMode;
    bool written;  // else "Cannot create file"
};

// Runs one case and returns a line describing it when the outcome, the target's content or the
// number of entries in the folder differs from what the case expects. It returns an empty string
// when all match.
std::string checkPermissionCase(const PermissionCase& c)
{
    TempDir dir;
    const std::string target = dir.path("games.pgn");
    const std::string old = "old, and longer than the new";
    if (c.fileExists) {
        dir.write("games.pgn", old);
        ::chmod(target.c_str(), c.fileMode);
    }
    ::chmod(folderOf(dir).c_str(), c.folderMode);
    std::string outcome;
    try {
        writeTargetFile(target, writing("new"));
        outcome = "written";
    } catch (const EFCreateError& e) {
        outcome = e.what() == "Cannot create file " + target ? "cannot create" : e.what();
        outcome += ": " + e.reason();
    }
    ::chmod(folderOf(dir).c_str(), 0700);
    const std::string content = fs::exists(target) ? TempDir::read(target) : "(none)";
    const std::string expected = c.written ? "written" : "cannot create: Permission denied";
    const std::string expectedContent = c.written ? "new" : c.fileExists ? old : "(none)";
    // At most one entry, the target, so no temporary file is left.
    if (outcome == expected && content == expectedContent && snapshot(folderOf(dir)).size() <= 1)
        return "";
    return std::string(c.name) + ": " + outcome + ", content " + content + "\n";
}

TEST(TargetFileTest, PermissionsDecideBetweenReplacingAndRefusing)
{
    // Only the first case, where the folder and the file are both writable, is written. A
    // read-only file is refused even inside a writable folder.
    const PermissionCase cases[] = {
        {"writable folder, writable file", true, 0644, 0755, true},
        {"read-only folder, no file", false, 0, 0555, false},
        // Written in place, a kill half-way would leave neither text.
        {"read-only folder, writable file", true, 0666, 0555, false},
        {"writable folder, read-only file", true, 0444, 0755, false},
        {"read-only folder, read-only file", true, 0444, 0555, false},
    };
    // Root ignores permission bits, so the cases run as an ordinary user. When no switch is
    // possible, no value comes back and the test is skipped.
    const auto problems = testing::asOrdinaryUser([&cases] {
        std::string all;
        for (const auto& c : cases)
            all += checkPermissionCase(c);
        return all;
    });
    if (!problems)
        GTEST_SKIP() << "running as root and cannot switch to an ordinary user";
    EXPECT_EQ(*problems, "");
}

TEST(TargetFileTest, WriteThatBreaksOffKeepsTheOldTarget)
{
    TempDir dir;
    // When the small disk is mounted, a real save runs out of space. Otherwise a writer that fails
    // after a partial write takes its place.
    testing::SmallDisk disk(dir.path("disk"));
    const std::string target = dir.write("disk/games.pgn", "old content");
    const auto before = snapshot(folderOf(dir));
    try {
        if (disk.mounted()) {
            MergedTextStore store;
            // 200000 bytes cannot fit on the 64 KiB disk, so the write stops part-way.
            store.Append(Block(std::string(200000, 'z')));
            store.SaveToFile(target);
        } else {
            writeTargetFile(target, [](int fd) {
                (void)!::write(fd, "partial", 7);
                return false;  // as a write refused half-way
            });
        }
        ADD_FAILURE() << "the save should break off";
    } catch (const EOutOfResources& e) {
        // Both ways must end in EOutOfResources with the same message.
        EXPECT_STREQ(e.what(), "Failed to Save Stream");
    }
    const char* how = disk.mounted() ? "full 64 KiB tmpfs" : "injected failing writer";
    RecordProperty("break_off", how);
    std::cout << "[ break-off ] " << how << "\n";
    EXPECT_EQ(snapshot(folderOf(dir)), before) << "old target kept, temporary file removed";
}

TEST(TargetFileTest, WriterExceptionPassesThroughAndLeavesNothing)
{
    TempDir dir;
    const std::string target = dir.write("games.pgn", "old content");
    const auto before = snapshot(folderOf(dir));
    // The writer's exception is not translated: bad_alloc passes out unchanged, and the folder is
    // still left as it was.
    EXPECT_THROW(writeTargetFile(target, [](int) -> bool { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(snapshot(folderOf(dir)), before);
}

TEST(TargetFileTest, KillDuringSaveKeepsTheOldTarget)
{
    TempDir dir;
    const std::string target = dir.write("games.pgn", "old content");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child writes half of the new text, signals through the pipe and then waits for ever.
    // SIGKILL ends it with no chance to clean up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        writeTargetFile(target, [&ready](int fd) {
            const bool wrote = ::write(fd, "half of the new", 15) == 15;
            (void)!::write(ready[1], "w", 1);  // the new text is half written
            for (;;)
                ::pause();
            return wrote;
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has written half. If the child died first, every write end is closed
    // and read returns 0.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the child died before writing";
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(TempDir::read(target), "old content");
    // One entry, the target, so the half-written file appears under no name.
    EXPECT_EQ(snapshot(folderOf(dir)).size(), 1u) << "the unfinished new file must leave no trace";
}

// A save killed between link and rename leaves its file under a temporary
// name; the next save into the folder removes it, but not the file of a
// save that is still going, which holds it locked.
TEST(TargetFileTest, TheNextSaveRemovesWhatAKilledSaveLeftBeside)
{
    TempDir dir;
    const std::string target = dir.write("games.pgn", "old");
    // These two files have the .velmor-save-*.tmp form of a save's file. The .txt file shares the
    // prefix but not the ending, and must stay.
    const std::string leftover = dir.write(".velmor-save-k1lled0000.tmp", "new text of a killed save");
    const std::string going = dir.write(".velmor-save-g01ng00000.tmp", "half of a save still going");
    // The exclusive flock on `going` stands for a save still running, so the next save must leave
    // that file alone.
    const int held = ::open(going.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string other = dir.write(".velmor-save-notes.txt", "not a save's file");

    writeTargetFile(target, writing("new"));
    EXPECT_EQ(TempDir::read(target), "new");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(going));
    EXPECT_TRUE(fs::exists(other));
    ::close(held);
}

// What a save to `path` ends with: "written" or the error's message.
std::string outcomeOf(const std::string& path, const std::string& bytes)
{
    try {
        // Here the writer comes wrapped with its byte count in a TargetContent.
        writeTargetFile(path, TargetContent{bytes.size(), writing(bytes)});
        return "written";
    } catch (const Exception& e) {
        return e.what();
    }
}

TEST(TargetFileTest, TargetsThatCouldBlockAnswerAtOnce)
{
    testing::Watchdog watchdog("a save to a FIFO, socket or device");
    TempDir dir;
    const std::string fifo = dir.path("fifo.pgn");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::symlink(fifo.c_str(), dir.path("to-fifo.pgn").c_str());
    const std::string socket = testing::bindSocket(dir.path("socket.pgn"));
    // A FIFO with no reader, even behind a link, and a socket are refused at once. /dev/null takes
    // the bytes, and /dev/full fails every write, which ends as the save-stream error.
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "Cannot create file " + fifo},
        {dir.path("to-fifo.pgn"), "Cannot create file " + dir.path("to-fifo.pgn")},
        {socket, "Cannot create file " + socket},
        {"/dev/null", "written"},
        {"/dev/full", "Failed to Save Stream"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(outcomeOf(path, "text\r\n\r\n"), expected) << path;
}

// Reads the FIFO until `wanted` bytes came or the writer left; `stopAfter`
// bytes: leaves early.
std::string readFifo(int fd, std::size_t wanted, std::size_t stopAfter)
{
    std::string got;
    char buffer[65536];
    // Stops once `wanted` bytes came, or early after `stopAfter`. Closing early leaves the writer
    // with no reader.
    while (got.size() < wanted && got.size() < stopAfter) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 && !got.empty())
            break;  // the writer has gone
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    return got;
}

TEST(TargetFileTest, AFifoWithAReaderGetsEveryByteAndOneThatLeavesBreaksTheSaveOff)
{
    testing::Watchdog watchdog("a save to a FIFO being read");
    TempDir dir;
    const std::string fifo = dir.path("fifo.pgn");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    MergedTextStore store;
    // 1 MiB is far beyond a pipe's capacity, so the save must wait on the reader while it writes.
    store.Append(Block(std::string(1 << 20, 'f')));  // far more than a pipe holds
    const std::string text(store.bytes(0, store.size()));
    // The first pass reads everything. The second stops after 1000 bytes and closes its end.
    for (const std::size_t stopAfter : {text.size(), std::size_t{1000}}) {
        // Opening with O_NONBLOCK returns without waiting for a writer. Clearing the flags then
        // makes reads block again, and the save finds a reader already there.
        const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(readEnd, 0);
        ::fcntl(readEnd, F_SETFL, 0);
        std::string got;
        std::thread reader([&] { got = readFifo(readEnd, text.size(), stopAfter); });
        std::string outcome = "written";
        try {
            store.SaveToFile(fifo);
        } catch (const Exception& e) {
            outcome = e.what();
        }
        reader.join();
        if (stopAfter == text.size()) {
            EXPECT_EQ(outcome, "written");
            EXPECT_TRUE(got == text) << got.size() << " bytes read";
        } else {
            // With the reader gone, the save must end in its own error message while the test
            // process carries on.
            EXPECT_EQ(outcome, "Failed to Save Stream") << "and no SIGPIPE ended the program";
        }
    }
}

}  // namespace
}  // namespace velmor
