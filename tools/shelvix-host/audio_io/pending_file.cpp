#include "tools/shelvix-host/audio_io/pending_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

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
        slot_ = registerPending(named_, destination_);
}

void PendingFile::openTemporary(const OutputDestination& where)
{
    const std::string folder = folderOf(path_);
    if (canLinkUnnamedFiles())
        fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR, 0666);  // under the umask
    if (fd_ >= 0) {
        temporaryPath_ = "/proc/self/fd/" + std::to_string(fd_);
    } else {
        std::string pattern = hiddenName(path_) + "XXXXXX";
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0)
            fail(errno);
        named_ = temporaryPath_ = pattern;
        slot_ = registerPending(named_, destination_);
        // mkstemp makes the file private; give it the permissions a new file gets.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
    }
    if (where.kind == OutputDestination::Kind::ExistingFile)
        keepOwnerAndMode(where.existing);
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

void PendingFile::fail(int error) const
{
    throw ToolError("cannot write " + destination_ + ": " + std::strerror(error));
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
        if (copyIntoPlace_)
            copyIntoPlace();
        else if (named_.empty())
            linkIntoPlace();
        else if (rename(named_.c_str(), path_.c_str()) != 0)
            fail(errno);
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

void PendingFile::copyIntoPlace()
{
    const int target = open(path_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY);
    if (target < 0)
        fail(errno);
    off_t offset = 0;
    for (ssize_t n; (n = sendfile(target, fd_, &offset, 1 << 30)) != 0;)
        if (n < 0 && errno != EINTR) {
            const int error = errno;
            close(target);
            fail(error);
        }
    if (close(target) != 0)
        fail(errno);
    if (!named_.empty())
        unlink(named_.c_str());
}

}  // namespace shelvix_host
