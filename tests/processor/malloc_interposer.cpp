/*
 * Takes the place of the C library's allocation functions and sched_yield, passing calls on to the
 * next definition while counting them or making them fail on request. Tests steer this through
 * thread-local switches; the table of real functions is shared and filled on first use.
 * Allocations made during that lookup come from a static array, so realloc and free must recognise
 * its blocks.
 */
#include "tests/processor/malloc_interposer.h"

namespace interposer {
thread_local bool counting = false;
thread_local Counts counts;
thread_local int failAllocations = 0;
std::atomic<long> yieldsSeen{0};
}  // namespace interposer

#if SHELVIX_INTERPOSE_MALLOC
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct Library {
    void* (*malloc)(size_t);
    void* (*calloc)(size_t, size_t);
    void* (*realloc)(void*, size_t);
    void (*free)(void*);
    int (*schedYield)();
};
Library library;
bool resolving = false;  // the first calls come before any thread exists

// dlsym may allocate while it looks the library up: those few bytes come
// from here and are never given back.
alignas(16) char bootstrap[16384];
size_t bootstrapUsed = 0;

// Sizes are rounded up to 16 to keep the next block aligned: 20 bytes use up 32.
void* bootstrapAllocate(size_t size)
{
    size = (size + 15) & ~size_t{15};
    if (size > sizeof bootstrap - bootstrapUsed)
        return nullptr;
    void* block = bootstrap + bootstrapUsed;
    bootstrapUsed += size;
    return block;
}

bool fromBootstrap(const void* block)
{
    const char* p = static_cast<const char*>(block);
    return p >= bootstrap && p < bootstrap + sizeof bootstrap;
}

bool resolve()
{
    // The pointer to free is stored last, so once it is set the other lookups have been made.
    if (library.free)
        return true;
    // A call arriving here comes from inside dlsym. Returning false makes the caller fall back
    // instead of starting the lookup again without end.
    if (resolving)
        return false;
    resolving = true;
    library.malloc = reinterpret_cast<void* (*)(size_t)>(dlsym(RTLD_NEXT, "malloc"));
    library.calloc = reinterpret_cast<void* (*)(size_t, size_t)>(dlsym(RTLD_NEXT, "calloc"));
    library.realloc = reinterpret_cast<void* (*)(void*, size_t)>(dlsym(RTLD_NEXT, "realloc"));
    library.schedYield = reinterpret_cast<int (*)()>(dlsym(RTLD_NEXT, "sched_yield"));
    library.free = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "free"));
    resolving = false;
    if (!library.malloc || !library.calloc || !library.realloc || !library.schedYield || !library.free)
        std::abort();
    return true;
}

// Uses up one requested failure per call. The callers count first, so a refused allocation still
// shows in the counts.
bool failThisOne()
{
    if (interposer::failAllocations <= 0)
        return false;
    --interposer::failAllocations;
    return true;
}

}  // namespace

// Exported whatever visibility the build gives by default (the module flags
// hide everything), or the module would bind to the C library instead.
#define SHELVIX_INTERPOSED __attribute__((visibility("default")))

extern "C" {

SHELVIX_INTERPOSED void* malloc(size_t size)
{
    if (!resolve())
        return bootstrapAllocate(size);
    if (interposer::counting)
        ++interposer::counts.malloc;
    return failThisOne() ? nullptr : library.malloc(size);
}

SHELVIX_INTERPOSED void* calloc(size_t count, size_t size)
{
    if (!resolve())
        return bootstrapAllocate(count * size);  // static memory starts zeroed
    if (interposer::counting)
        ++interposer::counts.calloc;
    return failThisOne() ? nullptr : library.calloc(count, size);
}

SHELVIX_INTERPOSED void* realloc(void* block, size_t size)
{
    if (!resolve())
        return nullptr;
    if (interposer::counting)
        ++interposer::counts.realloc;
    if (failThisOne())
        return nullptr;
    // The C library doesn't know this block, so it can't resize it. The block's own size isn't
    // recorded either: the copy takes the new size, cut at the end of the array, and may include
    // bytes past the old block.
    if (fromBootstrap(block)) {
        void* moved = library.malloc(size);
        if (moved)
            std::memcpy(moved, block,
                        std::min(size, static_cast<size_t>(bootstrap + sizeof bootstrap - static_cast<char*>(block))));
        return moved;
    }
    return library.realloc(block, size);
}

SHELVIX_INTERPOSED void free(void* block)
{
    // Counted before the null check, so freeing null counts as a call too.
    if (interposer::counting)
        ++interposer::counts.free;
    if (!block || fromBootstrap(block))
        return;
    if (resolve())
        library.free(block);
}

SHELVIX_INTERPOSED int sched_yield()
{
    if (!resolve())
        return 0;
    if (interposer::counting)
        ++interposer::counts.schedYield;
    // Only the total matters and no other data is published through it, so relaxed order is
    // enough.
    interposer::yieldsSeen.fetch_add(1, std::memory_order_relaxed);
    return library.schedYield();
}

}  // extern "C"
#endif  // SHELVIX_INTERPOSE_MALLOC
