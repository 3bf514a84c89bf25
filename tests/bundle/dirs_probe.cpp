// Built with the module's own entry code into a small library, so that a test
// can load it from any folder and read the directories the entry derives.
#include "vst3/module.h"

extern "C" __attribute__((visibility("default"))) bool probeEntry()
{
    return vstEntry();
}

extern "C" __attribute__((visibility("default"))) bool probeExit()
{
    return vstExit();
}

extern "C" __attribute__((visibility("default"))) const char* probeBindir()
{
    return bindir;
}

extern "C" __attribute__((visibility("default"))) const char* probeDatadir()
{
    return datadir;
}

extern "C" __attribute__((visibility("default"))) int probeRefs()
{
    return refs;
}
