// What an interrupting signal leaves behind: the temporary files of outputs
// in progress are removed, and the user is told which outputs were not
// written (or that nothing was).
#pragma once

#include <string>

namespace shelvix_host {

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the pending files and say
// which outputs were not written, then end the program as the signal would.
// Signals the program was started ignoring stay ignored.
void installInterruptHandlers();

// An output in progress: `temporary` (empty when there is no file to remove)
// goes and `destination` is named if a signal ends the program. Returns the
// slot to release, -1 when the table is full or a path too long.
int registerPending(const std::string& temporary, const std::string& destination);
void unregisterPending(int slot);

}  // namespace shelvix_host
