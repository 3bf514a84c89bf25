// The processor's record, its three faces and the IComponent, IAudioProcessor
// and IProcessContextRequirements operations of its lifecycle.
#include "vst3/processor.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "core/engine_defaults.h"
#include "vst3/bus_data.h"
#include "vst3/class_data.h"
#include "vst3/interface_faces.h"
#include "vst3/object.h"

// Used before any setupProcessing: a common rate, never 0.
static constexpr float defaultSampleRate = 44100.0f;

// ---- references, shared by the three faces ----

static tresult pluginQueryInterface(Processor* processor, const char* iid, void** obj)
{
    return queryFace(processor, processorClass, iid, obj);
}

static uint32_t pluginAddRef(Processor* processor)
{
    // Every face comes here with the same record, so a reference taken through one face may be
    // given back through another.
    return refCountAdd(&processor->refCount);
}

// The last release frees the record and nothing else: terminate gives back
// what the processor holds.
static uint32_t pluginRelease(Processor* processor)
{
    uint32_t count = refCountRelease(&processor->refCount);
    if (count == 0)
        free(processor);
    // The count is a local copy because the record must not be read again here: it has just been
    // freed, or another thread may free it at any moment.
    return count;
}

// Generates the three reference functions that open an interface's table, under names such as
// pluginIComponentAddRef. Each steps back from the face it was called on to the record. With
// 8-byte pointers vtblIAudioProcessor lies at offset 8, so a face at 0x1008 gives the record at
// 0x1000. Field must be the one that holds this Interface's table, or the step lands at a wrong
// address.
#define PROCESSOR_FACE_REFERENCES(Interface, Field)                                                \
    static tresult plugin##Interface##QueryInterface(Interface* self, const char* iid, void** obj) \
    {                                                                                              \
        return pluginQueryInterface(RECORD_OF(Processor, Field, self), iid, obj);                  \
    }                                                                                              \
    static uint32_t plugin##Interface##AddRef(Interface* self)                                     \
    {                                                                                              \
        return pluginAddRef(RECORD_OF(Processor, Field, self));                                    \
    }                                                                                              \
    static uint32_t plugin##Interface##Release(Interface* self)                                    \
    {                                                                                              \
        return pluginRelease(RECORD_OF(Processor, Field, self));                                   \
    }

PROCESSOR_FACE_REFERENCES(IComponent, vtblIComponent)
PROCESSOR_FACE_REFERENCES(IAudioProcessor, vtblIAudioProcessor)
PROCESSOR_FACE_REFERENCES(IProcessContextRequirements, vtblIProcessContextRequirements)

// ---- IComponent ----

// Everything initialize sets but the context: also done at creation, so that
// a host calling anything before initialize meets defined fields.
static void setInitialValues(Processor* processor)
{
    float defaults[parameterCount];
    engineInitAtDefaults(&processor->engine, defaults);
    exchangeInit(&processor->exchange, defaults);
    processor->arrangement = dataBusArrangement;
    processor->processingEnabled = 0;
    processor->inputBusActive = 0;
    processor->outputBusActive = 0;
    processor->engineMemory = nullptr;
}

static tresult pluginInitialize(IComponent* self, FUnknown* context)
{
    Processor* processor = processorOf(self);
    // A non-null context marks the processor as initialized, so a second initialize is refused
    // until terminate has cleared it.
    if (processor->context)
        return kResultFalse;
    processor->context = context;
    // Parameter values and bus activations made before this call are lost. The sample rate is not
    // among the values set here, so an earlier setupProcessing still counts.
    setInitialValues(processor);
    return kResultOk;
}

static void releaseEngineMemory(Processor* processor)
{
    if (processor->engineMemory) {
        free(processor->engineMemory);
        // Cleared so that the next setActive or terminate does not free the same block again.
        processor->engineMemory = nullptr;
    }
}

static tresult pluginTerminate(IComponent* self)
{
    Processor* processor = processorOf(self);
    // The context was stored without taking a reference, so it is dropped without a release.
    // Clearing it lets initialize run again on the same record.
    processor->context = nullptr;
    releaseEngineMemory(processor);
    return kResultOk;
}

static tresult pluginGetControllerClassId(IComponent*, char* classId)
{
    if (!classId)
        return kResultFalse;
    // The raw bytes of the ID are copied with no terminator, so the caller's buffer must have room
    // for all of them.
    memcpy(classId, controllerClass.cid->bytes, sizeof controllerClass.cid->bytes);
    return kResultOk;
}

static tresult pluginSetIoMode(IComponent*, int32_t)
{
    return kNotImplemented;
}

static int32_t pluginGetBusCount(IComponent*, int32_t type, int32_t dir)
{
    // Audio input and audio output each report one bus, and any other type or direction reports 0.
    // This must agree with audioBus, which accepts only index 0.
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

// The one audio bus of a direction, or null for anything else.
static const BusInfo* audioBus(int32_t type, int32_t dir, int32_t index)
{
    if (type != kAudio || index != 0)
        return nullptr;
    if (dir == kInput)
        return &busInfoAudioInput;
    if (dir == kOutput)
        return &busInfoAudioOutput;
    return nullptr;
}

static tresult pluginGetBusInfo(IComponent* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus)
{
    const BusInfo* info = audioBus(type, dir, index);
    if (!info || !bus)
        return kInvalidArgument;
    *bus = *info;
    bus->channelCount = static_cast<int32_t>(arrangementChannels(processorOf(self)->arrangement));
    return kResultOk;
}

static tresult pluginGetRoutingInfo(IComponent*, RoutingInfo* inInfo, RoutingInfo* outInfo)
{
    return inInfo && outInfo ? kNotImplemented : kInvalidArgument;
}

static tresult pluginActivateBus(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state)
{
    Processor* processor = processorOf(self);
    // Once this check has passed, dir is either kInput or kOutput, so the choice below can take
    // everything but kInput as output. The new flag reaches processingEnabled only at the next
    // setActive(true).
    if (!audioBus(type, dir, index))
        return kInvalidArgument;
    (dir == kInput ? processor->inputBusActive : processor->outputBusActive) = state;
    return kResultOk;
}

static tresult pluginSetActive(IComponent* self, TBool state)
{
    Processor* processor = processorOf(self);
    releaseEngineMemory(processor);
    if (!state)
        return kResultOk;
    processor->processingEnabled = processor->inputBusActive && processor->outputBusActive;
    // A state loaded before activation is the one to start on: taken before
    // the reset, so that the first block plays it without a glide.
    exchangeAdopt(&processor->exchange, engineForParameters(&processor->engine));
    editionSetChannels(&processor->engine, arrangementChannels(processor->arrangement));
    engineSetSampleRate(&processor->engine, processor->sampleRate);
    engineReset(&processor->engine);
    return kResultOk;
}

// ---- IAudioProcessor ----

// One bus each way of one supported arrangement is taken. Anything else is
// kResultFalse, with the arrangement closest to the input's proposal (the
// output's without one) made current, as the interface asks. The engine
// takes the channel count at the next activation: a host that changes the
// arrangement while active gets silence until it activates again.
static tresult pluginSetBusArrangements(IAudioProcessor* self, SpeakerArrangement* inputs, int32_t numIns,
                                        SpeakerArrangement* outputs, int32_t numOuts)
{
    Processor* processor = RECORD_OF(Processor, vtblIAudioProcessor, self);
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;
    if (numIns == 1 && numOuts == 1 && inputs[0] == outputs[0] && arrangementSupported(inputs[0])) {
        processor->arrangement = inputs[0];
        return kResultOk;
    }
    if (numIns > 0 || numOuts > 0)
        processor->arrangement = arrangementClosest(numIns > 0 ? inputs[0] : outputs[0], processor->arrangement);
    return kResultFalse;
}

static tresult pluginGetBusArrangement(IAudioProcessor* self, int32_t dir, int32_t index, SpeakerArrangement* arr)
{
    if ((dir != kInput && dir != kOutput) || index != 0 || !arr)
        return kInvalidArgument;
    *arr = RECORD_OF(Processor, vtblIAudioProcessor, self)->arrangement;
    return kResultOk;
}

static tresult pluginCanProcessSampleSize(IAudioProcessor*, int32_t symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultOk : kNotImplemented;
}

static uint32_t pluginGetLatencySamples(IAudioProcessor*)
{
    return 0;
}

// A sample size that canProcessSampleSize refuses, or a rate that is not
// finite and positive (it would break the filters' coefficients), is refused
// and the previous setup kept.
static tresult pluginSetupProcessing(IAudioProcessor* self, ProcessSetup* setup)
{
    // This face is not the first field of the record, so the plain cast of processorOf would give
    // a wrong address here.
    Processor* processor = RECORD_OF(Processor, vtblIAudioProcessor, self);
    if (!setup)
        return kInvalidArgument;
    if (pluginCanProcessSampleSize(self, setup->symbolicSampleSize) != kResultOk)
        return kResultFalse;
    float rate = static_cast<float>(setup->sampleRate);
    // The test is made on the narrowed value, the one the engine will get: a rate of 1e-60 is
    // positive as a double but becomes 0 as a float, and is refused. NaN fails both comparisons,
    // which is why the condition is written as a negated range.
    if (!(rate > 0.0f && rate <= FLT_MAX))
        return kInvalidArgument;
    processor->sampleRate = rate;
    return kResultOk;
}

static tresult pluginSetProcessing(IAudioProcessor*, TBool)
{
    // Whether blocks are filtered depends on setActive alone, so this call has nothing to switch.
    return kNotImplemented;
}

static uint32_t pluginGetTailSamples(IAudioProcessor*)
{
    return 0;
}

// ---- IProcessContextRequirements ----

static uint32_t pluginGetProcessContextRequirements(IProcessContextRequirements*)
{
    return 0;
}

// ---- tables and creation ----

static const IComponentVtbl pluginVtblIComponent = {
    pluginIComponentQueryInterface,
    pluginIComponentAddRef,
    pluginIComponentRelease,
    pluginInitialize,
    pluginTerminate,
    pluginGetControllerClassId,
    pluginSetIoMode,
    pluginGetBusCount,
    pluginGetBusInfo,
    pluginGetRoutingInfo,
    pluginActivateBus,
    pluginSetActive,
    pluginSetState,
    pluginGetState,
};

// The entries are matched by position, so their order must be that of the fields in
// IAudioProcessorVtbl; a host calls by slot.
static const IAudioProcessorVtbl pluginVtblIAudioProcessor = {
    pluginIAudioProcessorQueryInterface,
    pluginIAudioProcessorAddRef,
    pluginIAudioProcessorRelease,
    pluginSetBusArrangements,
    pluginGetBusArrangement,
    pluginCanProcessSampleSize,
    pluginGetLatencySamples,
    pluginSetupProcessing,
    pluginSetProcessing,
    pluginProcess,
    pluginGetTailSamples,
};

static const IProcessContextRequirementsVtbl pluginVtblIProcessContextRequirements = {
    pluginIProcessContextRequirementsQueryInterface,
    pluginIProcessContextRequirementsAddRef,
    pluginIProcessContextRequirementsRelease,
    pluginGetProcessContextRequirements,
};

Processor* processorCreate()
{
    // malloc runs no constructors, so each field read before its first use must be set below. The
    // channel pointers are left unset, because process fills them for a block before the engine
    // reads them.
    auto* processor = static_cast<Processor*>(malloc(sizeof(Processor)));
    if (!processor)
        return nullptr;
    processor->vtblIComponent = &pluginVtblIComponent;
    processor->vtblIAudioProcessor = &pluginVtblIAudioProcessor;
    processor->vtblIProcessContextRequirements = &pluginVtblIProcessContextRequirements;
    // This first reference belongs to the caller, whose release frees the record if no others were
    // taken.
    processor->refCount = 1;
    processor->context = nullptr;
    processor->sampleRate = defaultSampleRate;
    processor->stateStream = nullptr;
    setInitialValues(processor);
    return processor;
}
