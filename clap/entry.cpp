// clap_entry, the module's one export. init and deinit are counted behind a
// mutex: hosts pair them, but a module loaded directly and through a wrapper,
// or scanned on one thread while another thread loads it, sees several inits
// and deinits, even at once. The module keeps nothing beyond the count, so
// the first init and the last deinit have no work of their own: after the
// last deinit the factory is refused until the next init.
#include "clap/entry.h"

#include <atomic>
#include <cstring>

#include "clap/abi/entry.h"
#include "clap/exports.h"
#include "clap/factory.h"
#include "clap/module_lock.h"

namespace {

constinit ModuleLock entryLock;
uint32_t initCount = 0;  // written under entryLock, read atomically by the factory

void storeCount(uint32_t count)
{
    std::atomic_ref<uint32_t>(initCount).store(count, std::memory_order_release);
}

// A host without a path breaks the interface; nothing is counted then.
bool entryInit(const char* pluginPath)
{
    if (!pluginPath)
        return false;
    moduleLockTake(&entryLock);
    const bool counted = initCount != UINT32_MAX;
    if (counted)
        storeCount(initCount + 1);
    moduleLockGive(&entryLock);
    return counted;
}

// A deinit without an init changes nothing.
void entryDeinit()
{
    moduleLockTake(&entryLock);
    if (initCount > 0)
        storeCount(initCount - 1);
    moduleLockGive(&entryLock);
}

const void* entryGetFactory(const char* factoryId)
{
    if (!factoryId || !moduleInitialized() || strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) != 0)
        return nullptr;
    return &clapFactory;
}

}  // namespace

bool moduleInitialized()
{
    return std::atomic_ref<uint32_t>(initCount).load(std::memory_order_acquire) > 0;
}

SHELVIX_CLAP_EXPORT const clap_plugin_entry clap_entry = {CLAP_VERSION, entryInit, entryDeinit, entryGetFactory};
