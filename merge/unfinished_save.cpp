#include "unfinished_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <random>

#include "file_io.h"

namespace velmor {

namespace {

constexpr const char prefix[] = ".velmor-save-";
constexpr const char suffix[] = ".tmp";

bool isUnfinishedName(const std::string& name)
{
    const std::size_t p = sizeof prefix - 1;
    const std::size_t s = sizeof suffix - 1;
    return name.size() > p + s && name.compare(0, p, prefix) == 0 && name.compare(name.size() - s, s, suffix) == 0;
}

std::string randomLetters()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    std::string out(10, ' ');
    for (char& c : out)
        c = letters[pick(generator)];
    return out;
}

std::string folderOf(const std::string& file)
{
    const auto slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Removes `name` in `folder` when it is a regular file that no save holds.
void removeWhenLeftOver(int folder, const char* name)
{
    FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    struct stat named {};
    if (!file.isOpen() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Still the file that was found unlocked under that name.
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlinkat(folder, name, 0);
}

// The name of a save's unfinished file, where a signal handler may read it
// at any moment: `named` is cleared before the name changes and set after.
char unfinishedName[PATH_MAX];
volatile sig_atomic_t named = 0;

}  // namespace

std::string unfinishedNameBeside(const std::string& file)
{
    return folderOf(file) + "/" + prefix + randomLetters() + suffix;
}

void claimUnfinished(int fd)
{
    // A file no one else has seen yet: this never waits.
    (void)::flock(fd, LOCK_EX);
}

void releaseUnfinished(int fd)
{
    (void)::flock(fd, LOCK_UN);
}

void removeLeftoversIn(const std::string& folder)
{
    DIR* const entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    const int fd = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries))
        if (isUnfinishedName(entry->d_name))
            removeWhenLeftOver(fd, entry->d_name);
    ::closedir(entries);
}

UnfinishedName::UnfinishedName(const std::string& name)
{
    if (name.size() >= sizeof unfinishedName)
        return;
    name.copy(unfinishedName, name.size());
    unfinishedName[name.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    named = 1;
}

UnfinishedName::~UnfinishedName()
{
    named = 0;
}

void removeUnfinishedSaveFile() noexcept
{
    if (named)
        ::unlink(unfinishedName);
}

}  // namespace velmor
