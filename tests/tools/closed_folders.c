/* Preloaded into shelvix-host (LD_PRELOAD): every folder but the one that
 * $SHELVIX_OPEN_FOLDER names is closed to new files, as a folder the user may
 * not write is: an unnamed file (open or openat with O_TMPFILE) or a named
 * temporary one (mkstemp) anywhere else fails with EACCES. Files that exist
 * may still be opened and written. Root may write in any folder; this shows
 * a test run as root the tool's path for a file it may write in a folder it
 * may not, where the new contents are copied into the old file. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <libgen.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "tests/tools/preloaded_open.h"

/* Whether new files may be made in this folder. */
static int isOpen(const char* folder)
{
    const char* open = getenv("SHELVIX_OPEN_FOLDER");
    char wanted[PATH_MAX], given[PATH_MAX];
    return open && realpath(open, wanted) && realpath(folder, given) && strcmp(wanted, given) == 0;
}

static int refused(void)
{
    errno = EACCES;
    return -1;
}

int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    if (isUnnamed(flags) && !isOpen(path))
        return refused();
    return ((OpenFunction)dlsym(RTLD_NEXT, "open"))(path, flags, mode);
}

/* The tool names its folders by path: a relative one is taken from the
 * working folder, whatever `folder` is. */
int openat(int folder, const char* path, int flags, ...)
{
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    if (isUnnamed(flags) && !isOpen(path))
        return refused();
    return ((OpenAtFunction)dlsym(RTLD_NEXT, "openat"))(folder, path, flags, mode);
}

typedef int (*MakeFunction)(char*);

int mkstemp(char* pattern)
{
    char folder[PATH_MAX];
    strncpy(folder, pattern, sizeof folder - 1);
    folder[sizeof folder - 1] = '\0';
    if (!isOpen(dirname(folder)))
        return refused();
    return ((MakeFunction)dlsym(RTLD_NEXT, "mkstemp"))(pattern);
}

/* The same for the large-file names, which are the same calls on 64-bit Linux. */
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
int mkstemp64(char* pattern) __attribute__((alias("mkstemp")));
