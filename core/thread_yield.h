// Gives up the rest of the thread's time slice while a host thread waits.
#pragma once

#if defined(_WIN32)
#include <windows.h>
inline void threadYield()
{
    SwitchToThread();
}
#else
#include <sched.h>
inline void threadYield()
{
    sched_yield();
}
#endif
