/* What the libraries preloaded into shelvix-host share to stand in for open
 * and openat: the functions' types, whether a call asks for an unnamed file,
 * and the mode argument, which is there only with O_CREAT or O_TMPFILE. */
#pragma once

#include <fcntl.h>
#include <stdarg.h>

#ifndef O_TMPFILE
#error "needs Linux's O_TMPFILE"
#endif

typedef int (*OpenFunction)(const char*, int, ...);
typedef int (*OpenAtFunction)(int, const char*, int, ...);

static inline int isUnnamed(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

#define MODE_ARGUMENT(flags, mode)                   \
    do {                                             \
        if (((flags)&O_CREAT) || isUnnamed(flags)) { \
            va_list args;                            \
            va_start(args, flags);                   \
            mode = va_arg(args, mode_t);             \
            va_end(args);                            \
        }                                            \
    } while (0)
