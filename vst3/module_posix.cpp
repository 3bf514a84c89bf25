// Entry and exit on Linux and macOS: on the first entry, find the module file
// through the dynamic linker and derive the bundle's directories from it.
#include <dlfcn.h>
#include <pthread.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vst3/module.h"

int32_t refs = 0;
char* bindir = nullptr;
char* datadir = nullptr;

// A host that scans plug-ins on one thread while another loads the same module
// enters and exits at once; the count and the two strings change only under
// this lock.
static pthread_mutex_t entryLock = PTHREAD_MUTEX_INITIALIZER;

char* x_asprintf(const char* format, ...)
{
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    char* text = length < 0 ? nullptr : static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (text)
        vsprintf(text, format, again);
    va_end(again);
    return text;
}

static bool enter()
{
    if (refs != 0) {
        ++refs;
        return true;
    }
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&vstExit), &info) == 0 || info.dli_fname == nullptr)
        return false;
    char* path = realpath(info.dli_fname, nullptr);
    if (!path)
        return false;
    // .../Contents/<arch>/<module>: the first cut gives the module's directory,
    // the second the bundle's Contents. A path without two separators cannot
    // lie in a bundle and is refused.
    char* cut = strrchr(path, '/');
    if (!cut) {
        free(path);
        return false;
    }
    *cut = '\0';
    char* contents = strrchr(path, '/');
    if (!contents) {
        free(path);
        return false;
    }
    bindir = strdup(path);
    if (!bindir) {
        free(path);
        return false;
    }
    *contents = '\0';
    datadir = x_asprintf("%s/Resources", path);
    if (!datadir) {
        free(bindir);
        bindir = nullptr;
        free(path);
        return false;
    }
    free(path);
    ++refs;
    return true;
}

// An exit without an entry changes nothing: a count below zero would make the
// next entry skip working out the directories.
static bool leave()
{
    if (refs <= 0)
        return false;
    --refs;
    if (refs != 0)
        return true;
    free(bindir);
    free(datadir);
    bindir = nullptr;
    datadir = nullptr;
    return false;
}

bool vstEntry()
{
    pthread_mutex_lock(&entryLock);
    const bool entered = enter();
    pthread_mutex_unlock(&entryLock);
    return entered;
}

bool vstExit()
{
    pthread_mutex_lock(&entryLock);
    const bool stillEntered = leave();
    pthread_mutex_unlock(&entryLock);
    return stillEntered;
}
