// The module-wide mutex of the entry's init and deinit, which hosts may call
// from any thread (never the audio thread). Statically initialised, so that
// nothing runs at load.
#pragma once

#if defined(_WIN32)
#include <windows.h>

struct ModuleLock {
    SRWLOCK lock = SRWLOCK_INIT;
};
inline void moduleLockTake(ModuleLock* m)
{
    AcquireSRWLockExclusive(&m->lock);
}
inline void moduleLockGive(ModuleLock* m)
{
    ReleaseSRWLockExclusive(&m->lock);
}

#else
#include <pthread.h>

struct ModuleLock {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
};
inline void moduleLockTake(ModuleLock* m)
{
    pthread_mutex_lock(&m->lock);
}
inline void moduleLockGive(ModuleLock* m)
{
    pthread_mutex_unlock(&m->lock);
}

#endif
