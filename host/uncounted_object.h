// The VST 3 FUnknown slots of host objects that the host owns outright: they
// offer no further interface and are never freed through their count.
#pragma once

#include "vst3/abi/funknown.h"

namespace host {

template<typename Interface> tresult queryNothing(Interface*, const char*, void** obj)
{
    *obj = nullptr;
    return kNoInterface;
}

template<typename Interface> uint32_t uncounted(Interface*)
{
    return 1;
}

}  // namespace host
