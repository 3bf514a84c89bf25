// What an interrupting signal leaves behind: the temporary files of outputs
// in progress are removed, and the user is told which outputs were not
// written (or that nothing was), which old files were kept and which were
// already replaced.
#pragma once

#include <string>

namespace shelvix_host {

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the pending files and say
// what became of each output, then end the program as the signal would.
// Signals the program was started ignoring stay ignored.
void installInterruptHandlers();

// An output in progress: `temporary` (empty when there is no file to remove)
// goes and `destination` is named if a signal ends the program, with "old
// file kept" when it `replaces` a file. Returns the slot to release, -1 when
// the table is full or a path too long.
int registerPending(const std::string& temporary, const std::string& destination, bool replaces = false);
void unregisterPending(int slot);
// The output is in place: a signal now says it was written or replaced
// instead of removing anything.
void markInPlace(int slot);

// SIGINT, SIGTERM and SIGHUP held off while a step that must not be cut
// short runs; those that came meanwhile act when it ends.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

// A progress line on standard error that a signal clears before its message.
void setProgressLineShown(bool shown);

}  // namespace shelvix_host
