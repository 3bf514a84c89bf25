// macOS load and unload hooks; the same steps as on Linux.
#include "vst3/exports.h"
#include "vst3/module.h"

SHELVIX_EXPORT bool bundleEntry(void* /*bundleRef*/)
{
    return vstEntry();
}

SHELVIX_EXPORT bool bundleExit()
{
    return vstExit();
}
