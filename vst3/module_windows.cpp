// Windows: the loader's DllMain counts attaches and, on the first, derives the
// bundle's directories from the DLL's own file name.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vst3/module.h"

int32_t refs = 0;
char* bindir = nullptr;
char* datadir = nullptr;

// The loader's lock serialises its own calls, but nothing stops a caller of
// DllMain from outside it; the count and the two strings change only under
// this lock.
static SRWLOCK entryLock = SRWLOCK_INIT;

static BOOL attach()
{
    if (refs != 0) {
        ++refs;
        return TRUE;
    }
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&bindir), &module))
        return FALSE;
    char name[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, name, MAX_PATH);
    // A name that filled the buffer was cut short: its directories would be wrong.
    if (length == 0 || length >= MAX_PATH)
        return FALSE;
    char* cut = strrchr(name, '\\');
    if (!cut)
        return FALSE;
    *cut = '\0';
    char* contents = strrchr(name, '\\');
    if (!contents)
        return FALSE;
    size_t size = strlen(name) + 1;
    bindir = static_cast<char*>(malloc(size));
    if (!bindir)
        return FALSE;
    memcpy(bindir, name, size);
    *contents = '\0';
    size = strlen(name) + 11;
    datadir = static_cast<char*>(malloc(size));
    if (!datadir) {
        free(bindir);
        bindir = nullptr;
        return FALSE;
    }
    snprintf(datadir, size, "%s%s", name, "\\Resources");
    ++refs;
    return TRUE;
}

// A detach without an attach changes nothing: a count below zero would make
// the next attach skip working out the directories.
static void detach()
{
    if (refs > 0 && --refs == 0) {
        free(bindir);
        free(datadir);
        bindir = nullptr;
        datadir = nullptr;
    }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/)
{
    BOOL result = TRUE;
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH) {
        AcquireSRWLockExclusive(&entryLock);
        if (reason == DLL_PROCESS_ATTACH)
            result = attach();
        else
            detach();
        ReleaseSRWLockExclusive(&entryLock);
    }
    return result;
}
