/*
 * Keeps a fixed table of outputs in progress for a signal handler to clean up after. Registering
 * installs the handlers, then copies both paths into a free slot; unregistering frees the slot. On
 * a signal the handler walks the used slots, removes and reports them, and lets the signal end the
 * program.
 */
#include "tools/shelvix-host/audio_io/interrupt_cleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace shelvix_host {
namespace {

// Fixed storage: the handler may only unlink, write and re-raise.
constexpr int kSlots = 8;
constexpr size_t kPathBytes = 4096;
char pendingPaths[kSlots][kPathBytes];
char pendingDestinations[kSlots][kPathBytes];
volatile sig_atomic_t pendingUsed[kSlots];

void say(const char* text)
{
    // stdio may not be used in a signal handler; write may.
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void removePendingAndDie(int signal)
{
    bool any = false;
    for (int i = 0; i < kSlots; ++i)
        if (pendingUsed[i]) {
            // An empty path means there is no file to remove, but the output is still reported.
            if (pendingPaths[i][0])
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
    // With the default action back, the raised signal ends the process, and the parent sees it
    // died of that signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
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

int registerPending(const std::string& temporary, const std::string& destination)
{
    installInterruptHandlers();
    // A path of exactly kPathBytes is refused too, as its terminating null would not fit.
    if (temporary.size() >= kPathBytes || destination.size() >= kPathBytes)
        return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!pendingUsed[i]) {
            std::memcpy(pendingPaths[i], temporary.c_str(), temporary.size() + 1);
            std::memcpy(pendingDestinations[i], destination.c_str(), destination.size() + 1);
            // Marked after both copies, as the handler skips unmarked slots.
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

}  // namespace shelvix_host
