/* Preloaded into shelvix-host (LD_PRELOAD): open and openat refuse O_TMPFILE
 * as a file system without unnamed files does (EOPNOTSUPP), so that a test
 * runs the tool on its other path, a named temporary file. Each refusal adds
 * a line to the file that $SHELVIX_UNNAMED_FILES_REFUSED names (which must
 * exist), so that the test can tell that path was taken. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tests/tools/preloaded_open.h"

static int refused(void)
{
    const char* log = getenv("SHELVIX_UNNAMED_FILES_REFUSED");
    if (log && *log) {
        const int fd = ((OpenFunction)dlsym(RTLD_NEXT, "open"))(log, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            const ssize_t ignored = write(fd, "O_TMPFILE\n", 10);
            (void)ignored;
            close(fd);
        }
    }
    errno = EOPNOTSUPP;
    return -1;
}

int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    if (isUnnamed(flags))
        return refused();
    return ((OpenFunction)dlsym(RTLD_NEXT, "open"))(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    if (isUnnamed(flags))
        return refused();
    return ((OpenAtFunction)dlsym(RTLD_NEXT, "openat"))(folder, path, flags, mode);
}

/* The same for the large-file names, which are the same calls on 64-bit Linux. */
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));
