/*
 * Writes an output under a temporary name beside its destination and renames it into place once
 * complete, so a failed run leaves an earlier file there untouched. The constructor creates and
 * registers the temporary, write appends to it, and commit closes and renames it. The destructor
 * removes it if commit did not succeed. Until it is unregistered, a signal handler does the same
 * removal from a fixed table of paths.
 */
#include "tools/shelvix-host/audio_io/pending_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// Temporary files in progress, removed by the handler of an interrupting
// signal, which says which outputs were not written. Fixed storage: the
// handler may only unlink, write and re-raise.
constexpr int kSlots = 8;
constexpr size_t kPathBytes = 4096;
char pendingPaths[kSlots][kPathBytes];
char pendingDestinations[kSlots][kPathBytes];
volatile sig_atomic_t pendingUsed[kSlots];

void say(const char* text)
{
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void removePendingAndDie(int signal)
{
    bool any = false;
    for (int i = 0; i < kSlots; ++i)
        if (pendingUsed[i]) {
            // The destructor does not run when a signal ends the program, so the file is removed
            // here.
            unlink(pendingPaths[i]);
            any = true;
            if (signal != SIGPIPE) {
                say("shelvix-host: interrupted: ");
                say(pendingDestinations[i]);
                say(" was not written\n");
            }
        }
    if (!any && signal != SIGPIPE)
        say("shelvix-host: interrupted; nothing was written\n");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int registerPending(const std::string& path, const std::string& destination)
{
    installInterruptHandlers();
    // Such a file is still written as usual, but a signal will not remove it.
    if (path.size() >= kPathBytes || destination.size() >= kPathBytes)
        return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!pendingUsed[i]) {
            std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
            std::memcpy(pendingDestinations[i], destination.c_str(), destination.size() + 1);
            // Set last, so the handler does not take up a slot whose paths are still being copied.
            pendingUsed[i] = 1;
            return i;
        }
    return -1;
}

void unregisterPending(int slot)
{
    if (slot >= 0)
        pendingUsed[slot] = 0;
}

std::string errorText(int error)
{
    return std::strerror(error);
}

}  // namespace

void installInterruptHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction previous { };
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN)  // nohup and background jobs keep ignoring it
            std::signal(signal, removePendingAndDie);
    }
}

PendingFile::PendingFile(const std::string& destination)
    : destination_(destination)
{
    struct stat status { };
    // Checked up front, as the rename would otherwise fail only after all the data was written. A
    // failing stat is no error here: the destination may not exist yet.
    if (stat(destination.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw ToolError("cannot write " + destination + ": it is a directory");
    const size_t slash = destination.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    // The same folder keeps both names on one file system, which rename requires. "out/a.wav"
    // gives "out/.a.wav.partial-" and six characters mkstemp fills in.
    std::string pattern = folder + "." + name + ".partial-XXXXXX";
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0)
        throw ToolError("cannot write " + destination + ": " + errorText(errno));
    temporary_ = pattern;
    slot_ = registerPending(temporary_, destination_);
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once.
    umask(mask);
    // With a mask of 022 this gives 0644.
    fchmod(fd_, 0666 & ~mask);
}

PendingFile::~PendingFile()
{
    // After commit has taken the descriptor this is -1, and it is not closed twice.
    if (fd_ >= 0)
        close(fd_);
    if (!committed_)
        unlink(temporary_.c_str());
    // Released after the unlink, so a signal before that point still finds the file in the table.
    unregisterPending(slot_);
}

void PendingFile::write(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ToolError("cannot write " + destination_ + ": " + errorText(errno));
        done += static_cast<size_t>(n);
    }
}

void PendingFile::commit()
{
    const int fd = fd_;
    // Cleared before the close, so the destructor leaves the descriptor alone even if closing
    // fails.
    fd_ = -1;
    // Some write errors show up only at close; checking before the rename keeps a damaged file
    // from replacing the destination.
    if (close(fd) != 0)
        throw ToolError("cannot write " + destination_ + ": " + errorText(errno));
    if (rename(temporary_.c_str(), destination_.c_str()) != 0)
        throw ToolError("cannot write " + destination_ + ": " + errorText(errno));
    // Set just after the rename succeeds; a throw above leaves it false, and the destructor
    // removes the temporary.
    committed_ = true;
}

}  // namespace shelvix_host
