// IEditController, IMidiMapping and IComponentHandler: what a host's generic
// editor talks to. All of it runs on the host's main (user-interface) thread.
#pragma once

#include "vst3/abi/stream.h"

inline constexpr TUID Steinberg_Vst_IEditController_iid = makeTuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr TUID Steinberg_Vst_IMidiMapping_iid = makeTuid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
inline constexpr TUID Steinberg_Vst_IComponentHandler_iid = makeTuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

inline constexpr int32_t kCanAutomate = 0x1;
inline constexpr int32_t kRootUnitId = 0;

struct ParameterInfo {
    ParamID id;                         // the parameter's ID, stable across versions and saves
    String128 title;                    // UTF-16 name, e.g. "Cutoff"
    String128 shortTitle;               // UTF-16, a shorter name for narrow displays
    String128 units;                    // UTF-16 unit, e.g. "Hz"
    int32_t stepCount;                  // 0: continuous; n: n + 1 discrete values
    ParamValue defaultNormalizedValue;  // 0..1
    int32_t unitId;                     // the unit (group) it belongs to; kRootUnitId: none
    int32_t flags;                      // ParameterFlags bits, here kCanAutomate
};
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, flags) == 788);

struct IComponentHandlerVtbl;
struct IComponentHandler {
    const IComponentHandlerVtbl* lpVtbl;
};
struct IComponentHandlerVtbl {
    VST3_FUNKNOWN_SLOTS(IComponentHandler)
    // main thread only: a user's edit of parameter id begins: kResultOk, or an error
    tresult (*beginEdit)(IComponentHandler* self, ParamID id);
    // main thread only, between beginEdit and endEdit: the edited value, normalized 0..1: kResultOk, or an error
    tresult (*performEdit)(IComponentHandler* self, ParamID id, ParamValue valueNormalized);
    // main thread only: the edit of parameter id ends: kResultOk, or an error
    tresult (*endEdit)(IComponentHandler* self, ParamID id);
    // main thread only: asks the host to reload what the flags name: kResultOk, or an error
    tresult (*restartComponent)(IComponentHandler* self, int32_t flags);
};
static_assert(sizeof(IComponentHandlerVtbl) == 7 * sizeof(void*));

struct IEditControllerVtbl;
struct IEditController {
    const IEditControllerVtbl* lpVtbl;
};
struct IEditControllerVtbl {
    VST3_FUNKNOWN_SLOTS(IEditController)
    // IPluginBase
    // main thread, first: kResultOk; already initialized: kResultFalse; context: the host's, lent until terminate
    tresult (*initialize)(IEditController* self, FUnknown* context);
    // main thread: kResultOk; after it, initialize may come again
    tresult (*terminate)(IEditController* self);
    // IEditController
    // main thread: the processor's saved bytes, from the host's stream lent for the call: kResultOk or kResultFalse
    tresult (*setComponentState)(IEditController* self, IBStream* state);
    // main thread: the controller's own state from the lent stream: kResultOk, kResultFalse or kNotImplemented
    tresult (*setState)(IEditController* self, IBStream* state);
    // main thread: the controller's own state into the lent stream: kResultOk, kResultFalse or kNotImplemented
    tresult (*getState)(IEditController* self, IBStream* state);
    // main thread: the number of parameters; indexes run from 0 to that number - 1
    int32_t (*getParameterCount)(IEditController* self);
    // main thread: fills the caller's ParameterInfo (texts: all 128 units): kResultOk; no such index: kResultFalse
    tresult (*getParameterInfo)(IEditController* self, int32_t paramIndex, ParameterInfo* info);
    // main thread: the value's text, zero-terminated, into the caller's String128: kResultOk; unknown id: kResultFalse
    tresult (*getParamStringByValue)(IEditController* self, ParamID id, ParamValue valueNormalized, TChar* string);
    // main thread: the caller's zero-terminated text into *valueNormalized: kResultOk; unknown id: kResultFalse
    tresult (*getParamValueByString)(IEditController* self, ParamID id, TChar* string, ParamValue* valueNormalized);
    // main thread: the plain value (in the parameter's unit) of a normalized one; no result code
    double (*normalizedParamToPlain)(IEditController* self, ParamID id, ParamValue valueNormalized);
    // main thread: the normalized value (0..1) of a plain one; no result code
    ParamValue (*plainParamToNormalized)(IEditController* self, ParamID id, double plainValue);
    // main thread: the value the controller holds, normalized 0..1; no result code
    ParamValue (*getParamNormalized)(IEditController* self, ParamID id);
    // main thread: the host's value, normalized, for the editor to show: kResultOk; unknown id: kResultFalse
    tresult (*setParamNormalized)(IEditController* self, ParamID id, ParamValue value);
    // main thread: keeps its own reference on handler (null: none) and gives back the one it replaces: kResultOk
    tresult (*setComponentHandler)(IEditController* self, IComponentHandler* handler);
    // main thread: a new IPlugView for name (e.g. "editor"), its reference the caller's; null: no editor
    void* (*createView)(IEditController* self, FIDString name);
};
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));
static_assert(offsetof(IEditControllerVtbl, getParamStringByValue) == 10 * sizeof(void*));
static_assert(offsetof(IEditControllerVtbl, setComponentHandler) == 16 * sizeof(void*));

struct IMidiMappingVtbl;
struct IMidiMapping {
    const IMidiMappingVtbl* lpVtbl;
};
struct IMidiMappingVtbl {
    VST3_FUNKNOWN_SLOTS(IMidiMapping)
    // main thread: the parameter a MIDI controller drives into *id: kResultOk; none: an error, *id untouched
    tresult (*getMidiControllerAssignment)(IMidiMapping* self, int32_t busIndex, int16_t channel,
                                           int16_t midiControllerNumber, ParamID* id);
};
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));
