// IAudioProcessor, IProcessContextRequirements and what a process call carries:
// the block's buffers and the host's parameter-change queues.
#pragma once

#include "vst3/abi/funknown.h"

inline constexpr TUID Steinberg_Vst_IAudioProcessor_iid = makeTuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr TUID Steinberg_Vst_IProcessContextRequirements_iid =
    makeTuid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
inline constexpr TUID Steinberg_Vst_IParameterChanges_iid = makeTuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr TUID Steinberg_Vst_IParamValueQueue_iid = makeTuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

inline constexpr SpeakerArrangement kSpeakerM = 0x80000;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = 0x3;
// The standard arrangements of 3 to 8 channels (SpeakerArr in vstspeaker.h):
// the OR of their speakers' bits; channel i is the i-th set bit from bit 0.
inline constexpr SpeakerArrangement k30Cine = 0x7;     // L R C
inline constexpr SpeakerArrangement k30Music = 0x103;  // L R S
inline constexpr SpeakerArrangement k40Cine = 0x107;   // L R C S
inline constexpr SpeakerArrangement k40Music = 0x33;   // L R Ls Rs ("Quadro")
inline constexpr SpeakerArrangement k50 = 0x37;        // L R C Ls Rs
inline constexpr SpeakerArrangement k51 = 0x3F;        // L R C Lfe Ls Rs
inline constexpr SpeakerArrangement k60Cine = 0x137;   // L R C Ls Rs Cs
inline constexpr SpeakerArrangement k60Music = 0x633;  // L R Ls Rs Sl Sr
inline constexpr SpeakerArrangement k61Cine = 0x13F;   // L R C Lfe Ls Rs Cs
inline constexpr SpeakerArrangement k61Music = 0x63B;  // L R Lfe Ls Rs Sl Sr
inline constexpr SpeakerArrangement k70Cine = 0xF7;    // L R C Ls Rs Lc Rc ("7.0 SDDS")
inline constexpr SpeakerArrangement k70Music = 0x637;  // L R C Ls Rs Sl Sr ("7.0")
inline constexpr SpeakerArrangement k71Cine = 0xFF;    // L R C Lfe Ls Rs Lc Rc ("7.1 SDDS")
inline constexpr SpeakerArrangement k71Music = 0x63F;  // L R C Lfe Ls Rs Sl Sr ("7.1")
enum SymbolicSampleSizes : int32_t { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

struct ProcessSetup {
    int32_t processMode;         // ProcessModes: realtime, prefetch or offline
    int32_t symbolicSampleSize;  // SymbolicSampleSizes: 32- or 64-bit samples
    int32_t maxSamplesPerBlock;  // the most samples any process call of this setup brings
    SampleRate sampleRate;       // Hz
};
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);

struct AudioBusBuffers {
    int32_t numChannels;    // channels of the bus as arranged; 1 for mono, 0 when only parameters flush
    uint64_t silenceFlags;  // bit n: channel n is all zeros
    union {
        float** channelBuffers32;   // numChannels sample pointers, when the sample size is kSample32
        double** channelBuffers64;  // the same storage, when the sample size is kSample64
    };
};
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);

// One parameter's changes within a block, points sorted by sample offset.
struct IParamValueQueueVtbl;
struct IParamValueQueue {
    const IParamValueQueueVtbl* lpVtbl;
};
struct IParamValueQueueVtbl {
    VST3_FUNKNOWN_SLOTS(IParamValueQueue)
    // audio thread, inside process: the ID of the parameter that the queue changes
    ParamID (*getParameterId)(IParamValueQueue* self);
    // audio thread, inside process: the number of points; 0 or less: none
    int32_t (*getPointCount)(IParamValueQueue* self);
    // audio thread: the point at index into *sampleOffset (within the block), *value (normalized 0..1): kResultOk
    tresult (*getPoint)(IParamValueQueue* self, int32_t index, int32_t* sampleOffset, ParamValue* value);
    // audio thread, output queues only: appends a point, its position into *index: kResultOk, or kResultFalse
    tresult (*addPoint)(IParamValueQueue* self, int32_t sampleOffset, ParamValue value, int32_t* index);
};
static_assert(sizeof(IParamValueQueueVtbl) == 7 * sizeof(void*));

struct IParameterChangesVtbl;
struct IParameterChanges {
    const IParameterChangesVtbl* lpVtbl;
};
struct IParameterChangesVtbl {
    VST3_FUNKNOWN_SLOTS(IParameterChanges)
    // audio thread, inside process: the number of queues; 0 or less: none
    int32_t (*getParameterCount)(IParameterChanges* self);
    // audio thread: the queue at index, or null; the host's, lent for this process call (no reference added)
    IParamValueQueue* (*getParameterData)(IParameterChanges* self, int32_t index);
    // audio thread, output changes only: the queue for *id (its position into *index), or null; lent as above
    IParamValueQueue* (*addParameterData)(IParameterChanges* self, const ParamID* id, int32_t* index);
};
static_assert(sizeof(IParameterChangesVtbl) == 6 * sizeof(void*));

struct ProcessData {
    int32_t processMode;                        // ProcessModes; realtime and prefetch may swap without a new setup
    int32_t symbolicSampleSize;                 // SymbolicSampleSizes: picks channelBuffers32 or channelBuffers64
    int32_t numSamples;                         // may be 0: the host only flushes parameters
    int32_t numInputs;                          // audio input buses
    int32_t numOutputs;                         // audio output buses
    AudioBusBuffers* inputs;                    // numInputs entries, one per bus in bus order, active or not
    AudioBusBuffers* outputs;                   // numOutputs entries, likewise; a sample pointer may equal an input's
    IParameterChanges* inputParameterChanges;   // the host's changes for this block; may be null
    IParameterChanges* outputParameterChanges;  // may be null; for changes the plug-in reports (this one makes none)
    void* inputEvents;                          // IEventList, may be null; not read (no event bus)
    void* outputEvents;                         // IEventList, may be null; not written
    void* processContext;                       // ProcessContext (transport, tempo), may be null; not read
};
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40 && offsetof(ProcessData, processContext) == 72);

struct IAudioProcessorVtbl;
struct IAudioProcessor {
    const IAudioProcessorVtbl* lpVtbl;
};
struct IAudioProcessorVtbl {
    VST3_FUNKNOWN_SLOTS(IAudioProcessor)
    // main thread, while inactive: the host's arrays, lent: kResultOk accepted, kResultFalse refused; count < 0: error
    tresult (*setBusArrangements)(IAudioProcessor* self, SpeakerArrangement* inputs, int32_t numIns,
                                  SpeakerArrangement* outputs, int32_t numOuts);
    // main thread: the arrangement of one bus into *arr: kResultOk; no such bus: kInvalidArgument
    tresult (*getBusArrangement)(IAudioProcessor* self, int32_t dir, int32_t index, SpeakerArrangement* arr);
    // main thread: kResultOk when samples of that size (SymbolicSampleSizes) can be processed, else a refusal
    tresult (*canProcessSampleSize)(IAudioProcessor* self, int32_t symbolicSampleSize);
    // main thread, after setupProcessing: the delay the plug-in adds, in samples
    uint32_t (*getLatencySamples)(IAudioProcessor* self);
    // main thread, while inactive: the host's setup, read during the call: kResultOk, or an error when refused
    tresult (*setupProcessing)(IAudioProcessor* self, ProcessSetup* setup);
    // main or audio thread, while active: kResultOk, or kNotImplemented when it means nothing to the plug-in
    tresult (*setProcessing)(IAudioProcessor* self, TBool state);
    // audio thread only, never two at once: data and all it points to are the host's, for this call: kResultOk
    tresult (*process)(IAudioProcessor* self, ProcessData* data);
    // main thread, after setupProcessing: samples of output after the input has ended; 0: none
    uint32_t (*getTailSamples)(IAudioProcessor* self);
};
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));
static_assert(offsetof(IAudioProcessorVtbl, process) == 9 * sizeof(void*));

struct IProcessContextRequirementsVtbl;
struct IProcessContextRequirements {
    const IProcessContextRequirementsVtbl* lpVtbl;
};
struct IProcessContextRequirementsVtbl {
    VST3_FUNKNOWN_SLOTS(IProcessContextRequirements)
    // main thread, before setActive(true): the ProcessContext fields that process needs, as flags; 0: none
    uint32_t (*getProcessContextRequirements)(IProcessContextRequirements* self);
};
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * sizeof(void*));
