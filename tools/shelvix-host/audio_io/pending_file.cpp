#include "tools/shelvix-host/audio_io/pending_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hiddenName(const std::string& path)
{
    return folderOf(path) + "." + nameOf(path) + ".partial-";
}

// An unnamed file is linked into place through /proc/self/fd.
bool canLinkUnnamedFiles()
{
    return access("/proc/self/fd", X_OK) == 0;
}

// Room for `size` bytes in `fd` before its old content is written over, so
// that a full disk leaves the old file whole; 0 or the error.
int reserve(int fd, off_t size)
{
    if (size == 0)
        return 0;
    int error;
    while ((error = posix_fallocate(fd, 0, size)) == EINTR) { }
    return error;
}

// The lock that keeps a second render from copying into the file at the
// same time: it waits, and says so.
void lockForCopy(int fd, const std::string& destination)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK)
        std::fprintf(stderr, "shelvix-host: waiting for another program that is writing %s\n", destination.c_str());
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) { }
}

}  // namespace

PendingFile::PendingFile(const std::string& destination, bool dashIsStandardOutput)
    : destination_(destination)
{
    const OutputDestination where = findDestination(destination, dashIsStandardOutput);
    kind_ = where.kind;
    path_ = where.path;
    switch (kind_) {
    case OutputDestination::Kind::StandardOutput:
        if (isatty(STDOUT_FILENO))
            throw ToolError("standard output is a terminal: send the audio to a file or a pipe (> out.wav)");
        fd_ = STDOUT_FILENO;
        destination_ = "standard output";
        break;
    case OutputDestination::Kind::Direct:
        fd_ = open(path_.c_str(), O_WRONLY | O_NOCTTY);
        if (fd_ < 0)
            fail(errno);
        break;
    case OutputDestination::Kind::NewFile:
    case OutputDestination::Kind::ExistingFile:
        openTemporary(where);
        break;
    }
    seekable_ = lseek(fd_, 0, SEEK_CUR) >= 0;
    struct stat mine {
    }, out{};
    sharesStandardOutput_ = isDirect() && fstat(fd_, &mine) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
                            mine.st_dev == out.st_dev && mine.st_ino == out.st_ino;
    if (slot_ < 0)
        slot_ = registerPending(named_, destination_, replaces());
}

void PendingFile::openTemporary(const OutputDestination& where)
{
    if (!createTemporaryIn(folderOf(path_))) {
        const int error = errno;
        // A file we may write in a folder we may not: made elsewhere, and
        // copied into the file when complete.
        const char* elsewhere = std::getenv("TMPDIR");
        if (where.kind != OutputDestination::Kind::ExistingFile || error != EACCES ||
            !createTemporaryIn(elsewhere && *elsewhere ? std::string(elsewhere) + "/" : "/tmp/"))
            fail(error);
        copyIntoPlace_ = true;
    }
    if (where.kind == OutputDestination::Kind::ExistingFile && !copyIntoPlace_)
        keepOwnerAndMode(where.existing);
}

bool PendingFile::createTemporaryIn(const std::string& folder)
{
#ifdef O_TMPFILE  // Linux
    if (canLinkUnnamedFiles())
        fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR, 0666);  // under the umask
#endif
    if (fd_ >= 0) {
        temporaryPath_ = "/proc/self/fd/" + std::to_string(fd_);
        // At once, so that a signal from here on says OUT was not written.
        slot_ = registerPending(named_, destination_, replaces());
        return true;
    }
    std::string pattern = folder + "." + nameOf(path_) + ".partial-XXXXXX";
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0)
        return false;
    named_ = temporaryPath_ = pattern;
    slot_ = registerPending(named_, destination_, replaces());
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return true;
}

void PendingFile::keepOwnerAndMode(const struct stat& existing)
{
    if ((existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
        fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
        // Not ours to give away: keep the group where we may, and the
        // owner by writing into the file itself when the new one is complete.
        const int ignored = fchown(fd_, static_cast<uid_t>(-1), existing.st_gid);
        (void)ignored;
        copyIntoPlace_ = existing.st_uid != geteuid();
    }
    fchmod(fd_, existing.st_mode & 07777);  // after fchown, which clears set-id bits
}

PendingFile::~PendingFile()
{
    if (fd_ >= 0 && fd_ != STDOUT_FILENO)
        close(fd_);
    if (!committed_ && !named_.empty())
        unlink(named_.c_str());
    unregisterPending(slot_);
}

void PendingFile::fail(int error, const std::string& outcome) const
{
    throw ToolError("cannot write " + destination_ + ": " + std::strerror(error) + outcome);
}

void PendingFile::write(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(errno);
        done += static_cast<size_t>(n);
    }
}

void PendingFile::commit()
{
    if (kind_ == OutputDestination::Kind::NewFile || kind_ == OutputDestination::Kind::ExistingFile) {
        if (copyIntoPlace_) {
            copyIntoPlace();
        } else {
            // A signal now would report a file that is already in place as not written.
            const InterruptsHeld held;
            if (named_.empty())
                linkIntoPlace();
            else if (rename(named_.c_str(), path_.c_str()) != 0)
                fail(errno);
            markInPlace(slot_);
        }
    } else {
        markInPlace(slot_);
    }
    committed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (fd != STDOUT_FILENO && close(fd) != 0)
        fail(errno);
}

void PendingFile::linkIntoPlace()
{
    const std::string self = temporaryPath_;
    if (kind_ == OutputDestination::Kind::NewFile &&
        linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    if (kind_ == OutputDestination::Kind::NewFile && errno != EEXIST)
        fail(errno);
    // A link cannot replace a file: link it under a hidden name, then
    // rename that over the old file in one step.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = hiddenName(path_) + std::to_string(random() % 1000000);
        const int slot = registerPending(hidden, destination_);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            const bool renamed = rename(hidden.c_str(), path_.c_str()) == 0;
            const int error = errno;
            if (!renamed)
                unlink(hidden.c_str());
            unregisterPending(slot);
            if (!renamed)
                fail(error);
            return;
        }
        const int error = errno;
        unregisterPending(slot);
        if (error != EEXIST)
            fail(error);
    }
    fail(EEXIST);
}

// The old file is written over only once it is locked against a second
// render and has room for the new content, and with the interrupting signals
// held off, so that it ends either whole as it was or whole as new (short of
// SIGKILL or a power cut in the middle).
void PendingFile::copyIntoPlace()
{
    const std::string kept = "; old file kept";
    const int target = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (target < 0)
        fail(errno, kept);
    auto closeAndFail = [&](int error, const std::string& outcome) {
        close(target);
        fail(error, outcome);
    };
    lockForCopy(target, destination_);
    struct stat made { };
    if (fstat(fd_, &made) != 0)
        closeAndFail(errno, kept);
    const InterruptsHeld held;
    if (const int error = reserve(target, made.st_size))
        closeAndFail(error, kept);

    const std::string damaged = "; " + destination_ + " is left part old, part new";
    std::vector<char> buffer(size_t{1} << 20);
    for (off_t offset = 0; offset < made.st_size;) {
        const ssize_t n = pread(fd_, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            closeAndFail(n < 0 ? errno : EIO, offset == 0 ? kept : damaged);
        for (ssize_t done = 0; done < n;) {
            const ssize_t m = pwrite(target, buffer.data() + done, static_cast<size_t>(n - done), offset + done);
            if (m < 0 && errno != EINTR)
                closeAndFail(errno, damaged);
            done += std::max<ssize_t>(m, 0);
        }
        offset += n;
    }
    if (ftruncate(target, made.st_size) != 0)
        closeAndFail(errno, damaged);
    if (close(target) != 0)
        fail(errno, damaged);
    if (!named_.empty())
        unlink(named_.c_str());
    markInPlace(slot_);
}

}  // namespace shelvix_host
