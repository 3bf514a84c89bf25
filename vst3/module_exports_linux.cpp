// Linux load and unload hooks; the host calls them right after dlopen and
// right before dlclose.
#include "vst3/exports.h"
#include "vst3/module.h"

SHELVIX_EXPORT bool ModuleEntry(void* /*libraryHandle*/)
{
    return vstEntry();
}

SHELVIX_EXPORT bool ModuleExit()
{
    return vstExit();
}
