// IComponent: the processor's face for the host's main thread (buses,
// activation, state). Bus and state calls may arrive while audio runs.
#pragma once

#include "vst3/abi/stream.h"

inline constexpr TUID Steinberg_Vst_IComponent_iid = makeTuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

enum MediaTypes : int32_t { kAudio = 0, kEvent = 1 };
enum BusDirections : int32_t { kInput = 0, kOutput = 1 };
enum BusTypes : int32_t { kMain = 0, kAux = 1 };
inline constexpr uint32_t kDefaultActive = 1;

struct BusInfo {
    int32_t mediaType;     // MediaTypes
    int32_t direction;     // BusDirections
    int32_t channelCount;  // 1 for mono
    String128 name;
    int32_t busType;       // BusTypes
    uint32_t flags;        // kDefaultActive
};
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;  // -1: all channels
};
static_assert(sizeof(RoutingInfo) == 12);

struct IComponentVtbl;
struct IComponent {
    const IComponentVtbl* lpVtbl;
};
struct IComponentVtbl {
    VST3_FUNKNOWN_SLOTS(IComponent)
    // IPluginBase, main thread. A failed initialize is released without terminate.
    tresult (*initialize)(IComponent* self, FUnknown* context);
    tresult (*terminate)(IComponent* self);
    // IComponent, main thread
    tresult (*getControllerClassId)(IComponent* self, char* classId);  // writes 16 bytes; may come before initialize
    tresult (*setIoMode)(IComponent* self, int32_t mode);
    int32_t (*getBusCount)(IComponent* self, int32_t type, int32_t dir);
    tresult (*getBusInfo)(IComponent* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus);
    tresult (*getRoutingInfo)(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
    tresult (*activateBus)(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state);
    tresult (*setActive)(IComponent* self, TBool state);  // never while processing
    tresult (*setState)(IComponent* self, IBStream* state);  // may overlap process on the audio thread
    tresult (*getState)(IComponent* self, IBStream* state);  // likewise
};
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));
static_assert(offsetof(IComponentVtbl, initialize) == 3 * sizeof(void*));
static_assert(offsetof(IComponentVtbl, setActive) == 11 * sizeof(void*));
