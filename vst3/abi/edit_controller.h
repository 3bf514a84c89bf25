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
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32_t stepCount;                  // 0: continuous
    ParamValue defaultNormalizedValue;  // 0..1
    int32_t unitId;
    int32_t flags;                      // kCanAutomate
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
    tresult (*beginEdit)(IComponentHandler* self, ParamID id);
    tresult (*performEdit)(IComponentHandler* self, ParamID id, ParamValue valueNormalized);
    tresult (*endEdit)(IComponentHandler* self, ParamID id);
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
    tresult (*initialize)(IEditController* self, FUnknown* context);
    tresult (*terminate)(IEditController* self);
    // IEditController
    tresult (*setComponentState)(IEditController* self, IBStream* state);  // the processor's saved bytes
    tresult (*setState)(IEditController* self, IBStream* state);
    tresult (*getState)(IEditController* self, IBStream* state);
    int32_t (*getParameterCount)(IEditController* self);
    tresult (*getParameterInfo)(IEditController* self, int32_t paramIndex, ParameterInfo* info);
    tresult (*getParamStringByValue)(IEditController* self, ParamID id, ParamValue valueNormalized, TChar* string);
    tresult (*getParamValueByString)(IEditController* self, ParamID id, TChar* string, ParamValue* valueNormalized);
    double (*normalizedParamToPlain)(IEditController* self, ParamID id, ParamValue valueNormalized);
    ParamValue (*plainParamToNormalized)(IEditController* self, ParamID id, double plainValue);
    ParamValue (*getParamNormalized)(IEditController* self, ParamID id);
    tresult (*setParamNormalized)(IEditController* self, ParamID id, ParamValue value);
    tresult (*setComponentHandler)(IEditController* self, IComponentHandler* handler);
    void* (*createView)(IEditController* self, FIDString name);  // IPlugView*; null: no editor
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
    tresult (*getMidiControllerAssignment)(IMidiMapping* self, int32_t busIndex, int16_t channel,
                                           int16_t midiControllerNumber, ParamID* id);
};
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));
