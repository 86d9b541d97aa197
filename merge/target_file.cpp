#include "target_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>
#include <optional>
#include <vector>

#include "errors.h"
#include "file_io.h"
#include "messages.h"
#include "unfinished_save.h"

namespace velmor {

namespace {

// `error`: the errno of the call that failed, for the command line's reason.
[[noreturn]] void cannotCreate(const std::string& path, int error = errno)
{
    throw EFCreateError(withPath(messages::cannotCreate, path), systemReason(error));
}

// The file a save really writes: the end of the chain of symbolic links
// that starts at the path the user chose, and what stands there now.
struct Destination {
    std::string asked;  // the path the user chose, for messages
    std::string file;
    std::optional<struct stat> existing;
};

// The message names no file, so the reason does.
[[noreturn]] void saveFailed(const Destination& to, int error = errno)
{
    throw EOutOfResources(messages::saveFailed, to.asked + ": " + systemReason(error));
}

std::string folderOf(const std::string& file)
{
    const auto slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::optional<std::string> linkTarget(const std::string& link, off_t sizeHint)
{
    std::vector<char> buffer(static_cast<std::size_t>(sizeHint > 0 ? sizeHint : 255) + 1);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::nullopt;
    std::string target(buffer.data(), static_cast<std::size_t>(length));
    if (target.empty() || target[0] == '/')
        return target;
    return folderOf(link) + "/" + target;
}

// Throws cannotCreate when the chain cannot be followed (a loop, a path
// below a regular file) or ends at a folder.
Destination resolve(const std::string& path)
{
    constexpr int maxLinks = 40;  // as the kernel allows when opening
    if (path.empty())
        cannotCreate(path, ENOENT);
    if (path.back() == '/')
        cannotCreate(path, EISDIR);
    std::string file = path;
    for (int links = 0; links <= maxLinks; ++links) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) {
            if (errno != ENOENT)
                cannotCreate(path);
            return {path, file, std::nullopt};
        }
        if (S_ISDIR(st.st_mode))
            cannotCreate(path, EISDIR);
        if (!S_ISLNK(st.st_mode))
            return {path, file, st};
        const auto next = linkTarget(file, st.st_size);
        if (!next)
            cannotCreate(path);
        file = *next;
    }
    cannotCreate(path, ELOOP);
}

// A new, empty file beside `file`. Mode 0666 lets the umask and a default
// ACL of the folder shape a new target exactly as they would for a plain
// create. Returns -1 with errno set when the folder takes no new file.
int createTempBeside(const std::string& file, std::string& tempName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = unfinishedNameBeside(file);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            claimUnfinished(fd);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The replacement takes the old target's owner where we may set it, and
// its permission bits.
void keepAttributes(int fd, const struct stat& old)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        (void)!::fchown(fd, old.st_uid, old.st_gid);
    (void)!::fchmod(fd, old.st_mode & 07777);
}

mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A file made in another folder must look as if it had been created in the
// target's: mode 0666 less the umask, and the folder's group where the
// folder hands its group down. False where that cannot be had (a default
// ACL of the folder, a group we may not give).
bool lookCreatedIn(int fd, const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || ::getxattr(folder.c_str(), "system.posix_acl_default", nullptr, 0) > 0)
        return false;
    if ((st.st_mode & S_ISGID) && st.st_gid != ::getegid() && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0)
        return false;
    return ::fchmod(fd, 0666 & ~currentUmask()) == 0;
}

void syncFolder(const std::string& file)
{
    FileDescriptor folder(::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        (void)::fsync(folder.get());
}

bool flush(int fd)
{
    // EINVAL: a device or pipe, which has nothing to flush.
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// Writes and flushes; false when any step breaks off.
bool fill(FileDescriptor& fd, const ContentWriter& writeContent)
{
    return writeContent(fd.get()) && flush(fd.get()) && fd.close();
}

// The rename that puts a complete file in the target's place failed: the
// target is as it was. A folder with the sticky bit lets only the owner
// replace a file, which is a target that cannot be created.
[[noreturn]] void renameFailed(const Destination& to)
{
    const int error = errno;
    if (error == EPERM || error == EACCES)
        cannotCreate(to.asked, error);
    saveFailed(to, error);
}

// Gives the complete, flushed file `fd`, which has no name, the name of the
// target. A new target gets it at once; an existing one gets a temporary
// name beside it first, then one rename over it. False, with nothing
// changed, when the file cannot be linked there.
bool linkOver(int fd, const Destination& to)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const auto linkAs = [&self](const std::string& name) {
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    // No name but the target's ever stands in the folder, so not even a
    // kill at the wrong moment leaves a stray file.
    if (!to.existing && linkAs(to.file)) {
        syncFolder(to.file);
        return true;
    }
    // Locked before it has the name, so that no other save takes it for a
    // leftover; a kill before the rename leaves it to the next save.
    claimUnfinished(fd);
    std::string tempName;
    for (int attempt = 0;; ++attempt) {
        tempName = unfinishedNameBeside(to.file);
        if (linkAs(tempName))
            break;
        if (errno != EEXIST || attempt == 100) {
            releaseUnfinished(fd);
            return false;
        }
    }
    const UnfinishedName unfinished(tempName);
    const bool renamed = ::rename(tempName.c_str(), to.file.c_str()) == 0;
    const int error = errno;
    releaseUnfinished(fd);
    if (!renamed) {
        ::unlink(tempName.c_str());
        errno = error;
        renameFailed(to);
    }
    syncFolder(to.file);
    return true;
}

// The content's own file becomes the target, when it has no name yet and
// lives on the target's file system: nothing is copied.
bool handOver(const Destination& to, const TargetContent& content)
{
    const int fd = content.linkable;
    struct stat file {};
    struct stat folder {};
    if (fd < 0 || ::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink != 0 ||
        static_cast<ByteCount>(file.st_size) != content.length ||
        ::faccessat(AT_FDCWD, folderOf(to.file).c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
        ::stat(folderOf(to.file).c_str(), &folder) != 0 || folder.st_dev != file.st_dev)
        return false;
    if (to.existing)
        keepAttributes(fd, *to.existing);
    else if (!lookCreatedIn(fd, folderOf(to.file)))
        return false;
    // Flushed before it gets a name, so a kill can leave no half-named file.
    if (!flush(fd))
        saveFailed(to);
    return linkOver(fd, to);
}

// Copies the content into a new file without a name in the target's folder
// and links it in once complete: a save that breaks off, even by a kill,
// leaves nothing behind. False where the folder takes no unnamed file (or
// no link of one): nothing has changed then.
bool copyIntoUnnamed(const Destination& to, const TargetContent& content)
{
    FileDescriptor fd(::open(folderOf(to.file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd.isOpen())
        return false;
    if (to.existing)
        keepAttributes(fd.get(), *to.existing);
    if (!content.write(fd.get()) || !flush(fd.get()))
        saveFailed(to);
    return linkOver(fd.get(), to);
}

void replaceAtomically(const Destination& to, FileDescriptor& temp, const std::string& tempName,
                       const ContentWriter& writeContent)
{
    const UnfinishedName unfinished(tempName);
    if (to.existing)
        keepAttributes(temp.get(), *to.existing);
    bool filled = false;
    try {
        filled = fill(temp, writeContent);
    } catch (...) {
        temp.close();
        ::unlink(tempName.c_str());
        throw;
    }
    const bool placed = filled && ::rename(tempName.c_str(), to.file.c_str()) == 0;
    if (!placed) {
        const int error = errno;
        temp.close();
        ::unlink(tempName.c_str());
        errno = error;
        if (filled)
            renameFailed(to);
        saveFailed(to);
    }
    syncFolder(to.file);
}

// A reader that goes away half-way must end the save with a message, not the
// program with SIGPIPE: the signal is held back on this thread while the
// bytes go out, and one that came meanwhile is taken back.
class SigpipeHeldBack {
public:
    SigpipeHeldBack()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeldBack()
    {
        const timespec none{};
        if (!wasPending_)
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

private:
    sigset_t pipe_;
    sigset_t old_;
    bool wasPending_ = false;
};

// A FIFO, socket or device takes the bytes where it stands. Opened without
// waiting: a FIFO without a reader refuses at once instead of blocking
// until one comes, and a reader that stops reading is waited for only a
// while (see copyFileBytes).
void writeToSpecialFile(const std::string& path, const Destination& to, const TargetContent& content)
{
    if (S_ISSOCK(to.existing->st_mode))
        cannotCreate(path, ENXIO);  // what opening a socket gives
    FileDescriptor fd(::open(to.file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        cannotCreate(path);
    const SigpipeHeldBack heldBack;
    if (!fill(fd, content.write))
        saveFailed(to);
}

bool isWritable(const std::string& file)
{
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

SaveOutcome writeTargetFile(const std::string& path, const TargetContent& content)
{
    const Destination to = resolve(path);
    // A read-only target stays protected: the rename below would otherwise
    // replace it whenever its folder is writable.
    if (to.existing && !isWritable(to.file))
        cannotCreate(path);
    if (to.existing && !S_ISREG(to.existing->st_mode)) {
        writeToSpecialFile(path, to, content);
        return SaveOutcome::written;
    }
    removeLeftoversIn(folderOf(to.file));
    if (handOver(to, content))
        return SaveOutcome::linked;
    if (copyIntoUnnamed(to, content))
        return SaveOutcome::written;
    // File systems without unnamed files or links to them: a named file.
    std::string tempName;
    FileDescriptor temp(createTempBeside(to.file, tempName));
    if (temp.isOpen()) {
        replaceAtomically(to, temp, tempName, content.write);
        return SaveOutcome::written;
    }
    // Where the folder takes no new file the target could only be written
    // over in place, and a kill or a full disk half-way would leave neither
    // the old text nor the new one: the save is refused, and the target and
    // the merged text stay as they were, to be saved somewhere else.
    cannotCreate(path);
}

}  // namespace velmor
