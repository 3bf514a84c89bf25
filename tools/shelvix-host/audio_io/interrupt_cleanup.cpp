#include "tools/shelvix-host/audio_io/interrupt_cleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace shelvix_host {
namespace {

// Fixed storage: the handler may only unlink, write and re-raise.
constexpr int kSlots = 8;
constexpr size_t kPathBytes = 4096;
// An output being written (new, or in place of an old file), then in place.
enum SlotState : sig_atomic_t { kFree, kWriting, kReplacing, kWritten, kReplaced };
char pendingPaths[kSlots][kPathBytes];
char pendingDestinations[kSlots][kPathBytes];
volatile sig_atomic_t pendingState[kSlots];
volatile sig_atomic_t progressLineShown;

void say(const char* text)
{
    // stdio may not be used in a signal handler; write may.
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void removePendingAndDie(int signal)
{
    if (progressLineShown && signal != SIGPIPE)
        say("\r\033[K");
    bool any = false;
    for (int i = 0; i < kSlots; ++i) {
        const sig_atomic_t state = pendingState[i];
        if (state == kFree)
            continue;
        const bool inPlace = state == kWritten || state == kReplaced;
        if (!inPlace && pendingPaths[i][0])
            unlink(pendingPaths[i]);
        any = true;
        if (signal != SIGPIPE) {
            say("shelvix-host: interrupted: ");
            say(pendingDestinations[i]);
            say(state == kReplaced    ? " was replaced\n"
                : state == kWritten   ? " was written\n"
                : state == kReplacing ? " was not written; old file kept\n"
                                      : " was not written\n");
        }
    }
    if (!any && signal != SIGPIPE)
        say("shelvix-host: interrupted; nothing was written\n");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

sigset_t interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signal);
    return set;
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

int registerPending(const std::string& temporary, const std::string& destination, bool replaces)
{
    installInterruptHandlers();
    if (temporary.size() >= kPathBytes || destination.size() >= kPathBytes)
        return -1;
    // A slot whose output is in place stays, so that a later signal still
    // names it, until the table has no other.
    int slot = -1;
    for (int i = 0; i < kSlots && slot < 0; ++i)
        if (pendingState[i] == kFree)
            slot = i;
    for (int i = 0; i < kSlots && slot < 0; ++i)
        if (pendingState[i] == kWritten || pendingState[i] == kReplaced)
            slot = i;
    if (slot < 0)
        return -1;
    pendingState[slot] = kFree;  // while its paths change
    std::memcpy(pendingPaths[slot], temporary.c_str(), temporary.size() + 1);
    std::memcpy(pendingDestinations[slot], destination.c_str(), destination.size() + 1);
    pendingState[slot] = replaces ? kReplacing : kWriting;
    return slot;
}

void unregisterPending(int slot)
{
    if (slot >= 0 && pendingState[slot] != kWritten && pendingState[slot] != kReplaced)
        pendingState[slot] = kFree;
}

void markInPlace(int slot)
{
    if (slot >= 0)
        pendingState[slot] = pendingState[slot] == kReplacing ? kReplaced : kWritten;
}

// Outputs are put in place once the render's threads have ended, so that
// holding the signals in this thread holds them for the process.
InterruptsHeld::InterruptsHeld()
{
    const sigset_t set = interrupts();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

InterruptsHeld::~InterruptsHeld()
{
    const sigset_t set = interrupts();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void setProgressLineShown(bool shown)
{
    progressLineShown = shown;
}

}  // namespace shelvix_host
