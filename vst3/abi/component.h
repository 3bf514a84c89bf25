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
    String128 name;        // UTF-16, shown by the host
    int32_t busType;       // BusTypes: main buses come before aux buses
    uint32_t flags;        // kDefaultActive: the host should switch the bus on after creating the object
};
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
    int32_t mediaType;  // MediaTypes
    int32_t busIndex;   // the bus's index within its media type and direction
    int32_t channel;    // -1: all channels
};
static_assert(sizeof(RoutingInfo) == 12);

struct IComponentVtbl;
struct IComponent {
    const IComponentVtbl* lpVtbl;
};
struct IComponentVtbl {
    VST3_FUNKNOWN_SLOTS(IComponent)
    // IPluginBase
    // main thread, first: kResultOk; already initialized: kResultFalse; context: the host's, lent until terminate
    tresult (*initialize)(IComponent* self, FUnknown* context);
    // main thread: kResultOk; after it, initialize may come again (a failed initialize gets no terminate)
    tresult (*terminate)(IComponent* self);
    // IComponent
    // main thread, also before initialize: the controller's class ID into 16 bytes: kResultOk; null: kResultFalse
    tresult (*getControllerClassId)(IComponent* self, char* classId);
    // main thread, before initialize: kResultOk, or kNotImplemented when the mode means nothing to the plug-in
    tresult (*setIoMode)(IComponent* self, int32_t mode);
    // main thread: the number of buses of a media type (MediaTypes) and direction (BusDirections)
    int32_t (*getBusCount)(IComponent* self, int32_t type, int32_t dir);
    // main thread: fills the caller's BusInfo (name: all 128 units): kResultOk; no such bus: kInvalidArgument
    tresult (*getBusInfo)(IComponent* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus);
    // main thread: fills *outInfo for the caller's *inInfo: kResultOk, or kNotImplemented
    tresult (*getRoutingInfo)(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
    // main thread, while inactive: switches one bus on or off: kResultOk; no such bus: kInvalidArgument
    tresult (*activateBus)(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state);
    // main thread, never while processing: prepares for process (true) or ends it (false): kResultOk
    tresult (*setActive)(IComponent* self, TBool state);
    // main thread, also while process runs: reads the host's stream, lent for the call: kResultOk or kResultFalse
    tresult (*setState)(IComponent* self, IBStream* state);
    // main thread, also while process runs: writes the state into the lent stream: kResultOk or kResultFalse
    tresult (*getState)(IComponent* self, IBStream* state);
};
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));
static_assert(offsetof(IComponentVtbl, initialize) == 3 * sizeof(void*));
static_assert(offsetof(IComponentVtbl, setActive) == 11 * sizeof(void*));
