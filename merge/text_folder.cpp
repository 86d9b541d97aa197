/*
 * Picks a folder for the merged text and opens a file there that has no name. textFolderCandidates
 * builds the ordered folder list from the environment, and openTextFile walks it twice. The first
 * pass takes an O_TMPFILE file only in a folder that is not tmpfs or ramfs. The second pass takes
 * the first folder where openUnnamedFile succeeds, which may mean a named file that is unlinked at
 * once.
 */
#include "text_folder.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace velmor {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    // An empty or unset HOME falls back to the password entry of the effective user.
    if (home.empty())
        if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
            home = user->pw_dir;
    return home;
}

// The cache folder as the XDG base directories define it: a relative
// $XDG_CACHE_HOME counts as unset.
std::string cacheFolder()
{
    std::string xdg = environment("XDG_CACHE_HOME");
    if (!xdg.empty() && xdg[0] == '/')
        return xdg;
    const std::string home = homeFolder();
    return home.empty() ? "" : home + "/.cache";
}

// Makes `path` and any missing folder above it, each with mode 0700.
void makeFolder(const std::string& path, int depth = 0)
{
    // Recursion goes on only when the parent is missing (ENOENT); success, an existing folder or
    // any other error ends it, and depth caps it at 64 levels.
    if (path.empty() || depth > 64 || ::mkdir(path.c_str(), 0700) == 0 || errno != ENOENT)
        return;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return;
    // Once the parents exist, the folder itself is made on the second try.
    makeFolder(path.substr(0, slash), depth + 1);
    ::mkdir(path.c_str(), 0700);
}

bool isMemoryBacked(const std::string& folder)
{
    struct statfs fs {};
    // A folder that cannot be examined counts as on a disk, so the open itself decides.
    if (::statfs(folder.c_str(), &fs) != 0)
        return false;
    return fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
}

FileDescriptor openTmpfile(const std::string& folder)
{
    return FileDescriptor(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

}  // namespace

std::vector<TextFolder> textFolderCandidates()
{
    std::vector<TextFolder> candidates;
    if (const std::string tmpdir = environment("TMPDIR"); !tmpdir.empty())
        candidates.push_back({tmpdir});
    if (const std::string cache = cacheFolder(); !cache.empty())
        candidates.push_back({cache + "/velmor-merger", true});
    candidates.push_back({"/var/tmp"});
    candidates.push_back({"/tmp"});
    return candidates;
}

FileDescriptor openUnnamedFile(const std::string& folder)
{
    if (FileDescriptor unnamed = openTmpfile(folder); unnamed.isOpen())
        return unnamed;
    std::string name = folder + "/.velmor-text-XXXXXX";
    // mkostemp rewrites the XXXXXX in place, which is why the string's own buffer is passed.
    FileDescriptor named(::mkostemp(name.data(), O_CLOEXEC));
    if (named.isOpen())
        ::unlink(name.c_str());
    return named;
}

TextFile openTextFile(const std::vector<TextFolder>& candidates)
{
    for (const TextFolder& folder : candidates) {
        if (folder.createWhenMissing)
            makeFolder(folder.path);
        // Memory-backed folders are skipped in this pass only; the second pass accepts them.
        if (isMemoryBacked(folder.path))
            continue;
        if (FileDescriptor file = openTmpfile(folder.path); file.isOpen())
            return {std::move(file), folder.path};
    }
    for (const TextFolder& folder : candidates)
        if (FileDescriptor file = openUnnamedFile(folder.path); file.isOpen())
            return {std::move(file), folder.path};
    return {};
}

}  // namespace velmor
