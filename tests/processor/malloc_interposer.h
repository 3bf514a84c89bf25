// malloc, calloc, realloc, free and sched_yield defined in the test program
// itself, so that the module's calls land here first: each is counted on the
// thread that makes it while that thread asks for it, then forwarded to the C
// library. Allocations can also be made to fail.
//
// Sanitizers that replace malloc themselves (address, thread, memory) leave
// no room for this, nor does Windows' linker: then nothing is defined and
// interposerActive is false.
#pragma once

#include <atomic>

#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SHELVIX_INTERPOSE_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SHELVIX_INTERPOSE_MALLOC 0
#endif
#endif
#ifndef SHELVIX_INTERPOSE_MALLOC
#define SHELVIX_INTERPOSE_MALLOC 1
#endif

namespace interposer {

inline constexpr bool interposerActive = SHELVIX_INTERPOSE_MALLOC;

// Skips the calling test (from its body or SetUp) where the calls cannot be
// counted.
#define SKIP_UNLESS_INTERPOSED()                                                                \
    do {                                                                                        \
        if (!interposer::interposerActive)                                                      \
            GTEST_SKIP() << "malloc cannot be replaced here (a sanitizer owns it, or Windows)"; \
    } while (0)

struct Counts {
    long malloc = 0, calloc = 0, realloc = 0, free = 0, schedYield = 0;
    long total() const { return malloc + calloc + realloc + free + schedYield; }
};

// This thread's counts, kept while counting is set.
extern thread_local bool counting;
extern thread_local Counts counts;
// The next n allocations (malloc, calloc, realloc) on this thread return null.
extern thread_local int failAllocations;
// sched_yield calls of every thread, counted or not.
extern std::atomic<long> yieldsSeen;

// Counts only what fn does on this thread.
template<typename Fn> Counts countCalls(Fn&& fn)
{
    const Counts before = counts;
    counting = true;
    fn();
    counting = false;
    Counts after = counts;
    after.malloc -= before.malloc;
    after.calloc -= before.calloc;
    after.realloc -= before.realloc;
    after.free -= before.free;
    after.schedYield -= before.schedYield;
    return after;
}

}  // namespace interposer
