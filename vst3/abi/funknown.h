// FUnknown and IPluginBase: the first slots of every operation table.
#pragma once

#include "vst3/abi/types.h"

// The three slots every table begins with. `Self` is the interface record
// (the face) that the call came through.
#define VST3_FUNKNOWN_SLOTS(Self)                                                   \
    /* any thread: store the face for iid in *obj and add a reference, */          \
    /* or store null and return kNoInterface */                                     \
    tresult (*queryInterface)(Self * self, const char* iid, void** obj);            \
    uint32_t (*addRef)(Self * self);  /* any thread; returns the new count */       \
    uint32_t (*release)(Self * self); /* any thread; frees the object at 0 */

inline constexpr TUID Steinberg_FUnknown_iid = makeTuid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr TUID Steinberg_IPluginBase_iid = makeTuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

struct FUnknownVtbl;
struct FUnknown {
    const FUnknownVtbl* lpVtbl;
};
struct FUnknownVtbl {
    VST3_FUNKNOWN_SLOTS(FUnknown)
};
static_assert(sizeof(FUnknownVtbl) == 3 * sizeof(void*));
