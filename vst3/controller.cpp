// The edit controller's faces and operations. Every value it shows is derived
// from the parameter tables, so it cannot disagree with the processor.
#include "vst3/controller.h"

#include <cstdlib>
#include <cstring>

#include "vst3/interface_faces.h"
#include "vst3/object.h"
#include "vst3/parameter_text_utf16.h"
#include "vst3/parameter_info.h"
#include "vst3/state_read.h"

// ---- references, shared by the two faces ----

static tresult controllerQueryInterface(Controller* controller, const char* iid, void** obj)
{
    return queryFace(controller, controllerClass, iid, obj);
}

static uint32_t controllerAddRef(Controller* controller)
{
    return refCountAdd(&controller->refCount);
}

// The last release gives back the component handler that a host left set, so
// that a host which never clears it does not leak one handler per instance.
static uint32_t controllerRelease(Controller* controller)
{
    uint32_t count = refCountRelease(&controller->refCount);
    if (count == 0) {
        if (IComponentHandler* handler = controller->componentHandler)
            handler->lpVtbl->release(handler);
        free(controller);
    }
    return count;
}

#define CONTROLLER_FACE_REFERENCES(Interface, Field)                                                   \
    static tresult controller##Interface##QueryInterface(Interface* self, const char* iid, void** obj) \
    {                                                                                                  \
        return controllerQueryInterface(RECORD_OF(Controller, Field, self), iid, obj);                 \
    }                                                                                                  \
    static uint32_t controller##Interface##AddRef(Interface* self)                                     \
    {                                                                                                  \
        return controllerAddRef(RECORD_OF(Controller, Field, self));                                   \
    }                                                                                                  \
    static uint32_t controller##Interface##Release(Interface* self)                                    \
    {                                                                                                  \
        return controllerRelease(RECORD_OF(Controller, Field, self));                                  \
    }

CONTROLLER_FACE_REFERENCES(IEditController, vtblIEditController)
CONTROLLER_FACE_REFERENCES(IMidiMapping, vtblIMidiMapping)

static Controller* controllerOf(IEditController* face)
{
    return reinterpret_cast<Controller*>(face);
}

// The mapping record of a parameter ID, or null for an ID that names none.
static const ParamData* recordOf(ParamID id)
{
    const uint64_t position = parameterIndexById(id);
    return position < parameterCount ? parameterRecordAt(position) : nullptr;
}

static void setDefaults(Controller* controller)
{
    for (uint64_t k = 0; k < parameterCount; ++k)
        controller->parameters[k] = parameterRecordAt(k)->def;
}

// ---- IPluginBase ----

static tresult controllerInitialize(IEditController* self, FUnknown* context)
{
    Controller* controller = controllerOf(self);
    if (controller->context)
        return kResultFalse;
    controller->context = context;
    setDefaults(controller);
    return kResultOk;
}

static tresult controllerTerminate(IEditController* self)
{
    controllerOf(self)->context = nullptr;
    return kResultOk;
}

// ---- IEditController ----

// Takes the processor's saved values, read exactly as the processor's setState
// reads them: a stream that the processor refuses changes nothing here either.
static tresult controllerSetComponentState(IEditController* self, IBStream* state)
{
    Controller* controller = controllerOf(self);
    float values[parameterCount];
    if (!stateReadValues(state, values))
        return kResultFalse;
    for (uint64_t k = 0; k < parameterCount; ++k)
        controller->parameters[k] = values[k];
    return kResultOk;
}

static tresult controllerSetState(IEditController*, IBStream*)
{
    return kNotImplemented;
}

static tresult controllerGetState(IEditController*, IBStream*)
{
    return kNotImplemented;
}

static int32_t controllerGetParameterCount(IEditController*)
{
    return static_cast<int32_t>(parameterCount);
}

static tresult controllerGetParameterInfo(IEditController*, int32_t paramIndex, ParameterInfo* info)
{
    if (!info)
        return kInvalidArgument;
    if (static_cast<uint32_t>(paramIndex) >= parameterCount)
        return kResultFalse;
    *info = parameterInfo[paramIndex];
    return kResultOk;
}

static tresult controllerGetParamStringByValue(IEditController*, ParamID id, ParamValue valueNormalized, TChar* string)
{
    if (!string)
        return kInvalidArgument;
    const ParamData* record = recordOf(id);
    if (!record)
        return kResultFalse;
    char text[parameterTextCapacity];
    parameterTextOfNormalized(record, valueNormalized, text);
    widenParameterText(text, string);
    return kResultOk;
}

// The text read as the core reads it, its number taken by the core's rule,
// then clamped into 0..1: a normalized value lies there by definition, and a
// host may write the answer straight into its automation ("50" dB would be
// 1.75, "0" Hz minus infinity).
static tresult controllerGetParamValueByString(IEditController*, ParamID id, TChar* string, ParamValue* valueNormalized)
{
    if (!string || !valueNormalized)
        return kInvalidArgument;
    const ParamData* record = recordOf(id);
    if (!record)
        return kResultFalse;
    double typed;
    TCharToD(string, &typed);
    const double normalized = parameterNormalizedOfNumber(record, typed);
    *valueNormalized = normalized > 0 ? (normalized < 1 ? normalized : 1.0) : 0.0;
    return kResultOk;
}

// The three conversions have no result code: an ID that names no parameter
// answers 0 without touching any table.
static double controllerNormalizedParamToPlain(IEditController*, ParamID id, ParamValue valueNormalized)
{
    const ParamData* record = recordOf(id);
    return record ? parameterNormalizedToPlain(record, valueNormalized) : 0.0;
}

static ParamValue controllerPlainParamToNormalized(IEditController*, ParamID id, double plainValue)
{
    const ParamData* record = recordOf(id);
    return record ? parameterPlainToNormalized(record, plainValue) : 0.0;
}

static ParamValue controllerGetParamNormalized(IEditController* self, ParamID id)
{
    const ParamData* record = recordOf(id);
    if (!record)
        return 0.0;
    return parameterPlainToNormalized(record, controllerOf(self)->parameters[record - parameterInData]);
}

// A NaN would pass the clamp and stay stored: it is refused.
static tresult controllerSetParamNormalized(IEditController* self, ParamID id, ParamValue value)
{
    const ParamData* record = recordOf(id);
    if (!record || value != value)
        return kResultFalse;
    controllerOf(self)->parameters[record - parameterInData] =
        parameterAdjust(record, parameterNormalizedToPlain(record, value));
    return kResultOk;
}

static tresult controllerSetComponentHandler(IEditController* self, IComponentHandler* handler)
{
    Controller* controller = controllerOf(self);
    if (handler == controller->componentHandler)
        return kResultOk;
    if (controller->componentHandler)
        controller->componentHandler->lpVtbl->release(controller->componentHandler);
    controller->componentHandler = handler;
    if (handler)
        handler->lpVtbl->addRef(handler);
    return kResultOk;
}

static void* controllerCreateView(IEditController*, FIDString)
{
    return nullptr;  // no editor of its own: the host's generic editor shows the parameters
}

// ---- IMidiMapping ----

static tresult controllerGetMidiControllerAssignment(IMidiMapping*, int32_t, int16_t, int16_t, ParamID*)
{
    return kInvalidArgument;
}

// ---- tables and creation ----

static const IEditControllerVtbl controllerVtblIEditController = {
    controllerIEditControllerQueryInterface,
    controllerIEditControllerAddRef,
    controllerIEditControllerRelease,
    controllerInitialize,
    controllerTerminate,
    controllerSetComponentState,
    controllerSetState,
    controllerGetState,
    controllerGetParameterCount,
    controllerGetParameterInfo,
    controllerGetParamStringByValue,
    controllerGetParamValueByString,
    controllerNormalizedParamToPlain,
    controllerPlainParamToNormalized,
    controllerGetParamNormalized,
    controllerSetParamNormalized,
    controllerSetComponentHandler,
    controllerCreateView,
};

static const IMidiMappingVtbl controllerVtblIMidiMapping = {
    controllerIMidiMappingQueryInterface,
    controllerIMidiMappingAddRef,
    controllerIMidiMappingRelease,
    controllerGetMidiControllerAssignment,
};

Controller* controllerCreate()
{
    auto* controller = static_cast<Controller*>(malloc(sizeof(Controller)));
    if (!controller)
        return nullptr;
    controller->vtblIEditController = &controllerVtblIEditController;
    controller->vtblIMidiMapping = &controllerVtblIMidiMapping;
    controller->refCount = 1;
    controller->context = nullptr;
    controller->componentHandler = nullptr;
    // getParamNormalized may come before initialize: the values start at their defaults.
    setDefaults(controller);
    return controller;
}
