// FUnknown and IPluginBase: the first slots of every operation table.
#pragma once

#include "vst3/abi/types.h"

// The three slots every table begins with. `Self` is the interface record
// (the face) that the call came through. A reference may be taken through one
// face and given back through another: all faces of an object share one count.
// Careless hosts pass null where a slot reads or writes through a pointer:
// every slot of this plug-in answers that with kInvalidArgument (kResultFalse
// where a slot's only refusal is kResultFalse) and writes nothing through it.
#define VST3_FUNKNOWN_SLOTS(Self)                                                                                     \
    /* any thread: *obj = the face for iid (16 bytes), referenced for the caller: kResultOk; or null: kNoInterface */ \
    tresult (*queryInterface)(Self * self, const char* iid, void** obj);                                              \
    /* any thread: one more reference for the caller; returns the new count */                                        \
    uint32_t (*addRef)(Self * self);                                                                                  \
    /* any thread: gives one reference back; returns the new count; at 0 the object is gone */                        \
    uint32_t (*release)(Self * self);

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
