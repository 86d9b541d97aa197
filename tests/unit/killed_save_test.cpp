// A save killed at any moment (SIGKILL, which nothing can catch) leaves the
// target with all of its old bytes or all of its new ones, and no file that
// holds space. Replacing a file takes a second name for a moment, between
// the link of the complete new file and its rename over the target: a kill
// just then leaves that name, which the next save into the folder removes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "block.h"
#include "merged_text_store.h"
#include "target_file.h"
#include "temp_dir.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::TempDir;

const std::string oldText = "[Event \"old\"]\r\n1. e4 *\r\n\r\n";

// Several MB of game text, so that writing and flushing it take a while.
std::string sourceText()
{
    std::string text;
    for (int game = 0; text.size() < (6u << 20); ++game)
        text += "[Event \"Game " + std::to_string(game) + "\"]\r\n\r\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 *\r\n\r\n";
    return text;
}

// The merged text of that one source.
std::string newText()
{
    return sourceText() + "\r\n";
}

// How a save gets the new bytes to the target. `prepare` runs in the child
// before the save starts and returns the save itself.
struct SavePath {
    const char* name;
    std::function<std::function<void()>(const std::string& folder, const std::string& target)> prepare;
};

const SavePath savePaths[] = {
    // The store's file lives beside the target: it is flushed and takes the
    // target's name, nothing is copied.
    {"linking",
     [](const std::string& folder, const std::string& target) -> std::function<void()> {
         auto store = std::make_shared<MergedTextStore>(std::nullopt, folder);
         store->Append(Block(sourceText()));
         return [store, target] { store->SaveToFile(target); };
     }},
    // The bytes are copied into a new file that takes the target's name.
    {"copying",
     [](const std::string&, const std::string& target) -> std::function<void()> {
         auto text = std::make_shared<std::string>(newText());
         // Chopped into many writes, as the command line writes a stream.
         const ContentWriter writer = [text](int fd) {
             for (std::size_t at = 0; at < text->size(); at += 64 * 1024) {
                 const std::size_t length = std::min<std::size_t>(64 * 1024, text->size() - at);
                 if (::write(fd, text->data() + at, length) != static_cast<ssize_t>(length))
                     return false;
             }
             return true;
         };
         return [target, writer] { writeTargetFile(target, writer); };
     }},
};

// Forks a child that prepares the save, tells it is about to start, and
// saves. With `killAfter` the child is killed that long after the start;
// without, it is left to finish. Returns how long the save ran.
Clock::duration runSave(const SavePath& path, const std::string& folder, const std::string& target,
                        std::optional<Clock::duration> killAfter)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const auto save = path.prepare(folder, target);
        (void)!::write(ready[1], "s", 1);
        save();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    const auto start = Clock::now();
    ::close(ready[0]);
    if (started && killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return Clock::now() - start;
}

// What the folder holds besides the target, and whether the target holds
// more disk space than its bytes need. `stray` counts the files that a kill
// between link and rename may leave: the complete new text under a save's
// temporary name.
std::string leftovers(const std::string& folder, const std::string& target, const std::string& fresh, int& stray)
{
    std::string found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().string() == target)
            continue;
        const std::string name = entry.path().filename().string();
        if (name.rfind(".velmor-save-", 0) == 0 && TempDir::read(entry.path().string()) == fresh)
            ++stray;
        else
            found += " stray " + name;
    }
    struct stat st {};
    ::stat(target.c_str(), &st);
    const auto held = static_cast<ByteCount>(st.st_blocks) * 512;
    if (held > static_cast<ByteCount>(st.st_size) + (ByteCount{1} << 20))
        found += " target holds " + std::to_string(held) + " B for " + std::to_string(st.st_size) + " B";
    return found;
}

TEST(KilledSaveTest, TheTargetIsWhollyOldOrWhollyNewAndNothingIsLeftBeside)
{
    const std::string fresh = newText();
    for (const SavePath& path : savePaths) {
        // A target that exists is replaced; a new one appears whole or not at all.
        for (const bool existed : {true, false}) {
            TempDir dir;
            const std::string folder = dir.path("out");
            fs::create_directory(folder);
            const std::string target = folder + "/games.pgn";
            const std::string before = existed ? oldText : "(none)";
            const auto reset = [&] {
                fs::remove(target);
                if (existed)
                    dir.write("out/games.pgn", oldText);
            };
            // An undisturbed save, to spread the kills over its length.
            reset();
            const auto length = runSave(path, folder, target, std::nullopt);
            ASSERT_TRUE(TempDir::read(target) == fresh) << path.name << ": the undisturbed save failed";
            int old = 0;
            int whole = 0;
            int stray = 0;
            constexpr int kills = 10;
            for (int k = 0; k < kills; ++k) {
                reset();
                runSave(path, folder, target, length * k / kills);
                const std::string now = fs::exists(target) ? TempDir::read(target) : "(none)";
                old += now == before;
                whole += now == fresh;
                EXPECT_TRUE(now == before || now == fresh)
                    << path.name << ", kill " << k << ": a mix of " << now.size() << " bytes";
                EXPECT_EQ(leftovers(folder, target, fresh, stray), "") << path.name << ", kill " << k;
            }
            // The next save clears what a kill left.
            reset();
            runSave(path, folder, target, std::nullopt);
            int strayAfter = 0;
            EXPECT_EQ(leftovers(folder, target, fresh, strayAfter), "") << path.name;
            EXPECT_EQ(strayAfter, 0) << path.name << ": the next save left the killed save's file";
            std::cout << "[ killed   ] " << path.name << (existed ? " over a target" : " to a new target")
                      << ": save of " << std::chrono::duration_cast<std::chrono::microseconds>(length).count()
                      << " us, " << old << " kills left the old state, " << whole << " the new text, " << stray
                      << " a file beside it\n";
        }
    }
}

}  // namespace
}  // namespace velmor
