// Module-wide state kept between the host's entry and exit calls.
#pragma once

#include <cstdint>

// Successful entries not yet matched by an exit.
extern int32_t refs;
// Absolute directory of the module file, without a trailing separator.
extern char* bindir;
// The bundle's Resources directory: the parent of bindir plus "Resources".
extern char* datadir;

// Formats into a newly allocated string (malloc), or returns null.
char* x_asprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The exit steps shared by ModuleExit and bundleExit: false on the last exit,
// and false, changing nothing, for an exit without an entry.
bool vstExit();
// The entry steps shared by ModuleEntry and bundleEntry.
bool vstEntry();
