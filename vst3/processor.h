// The audio processor: one heap record with three faces, the shelf engine and
// the parameter values that the host's threads share with the audio thread.
#pragma once

#include "core/value_exchange.h"
#include "metadata/parameters.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/edition.h"

struct Processor {
    const IComponentVtbl* vtblIComponent;  // faces first, in this order
    const IAudioProcessorVtbl* vtblIAudioProcessor;
    const IProcessContextRequirementsVtbl* vtblIProcessContextRequirements;
    uint32_t refCount;  // shared by the three faces
    FUnknown* context;  // the host's, not counted; non-null once initialized
    EditionEngine engine;
    float sampleRate;                                // Hz, from setupProcessing
    ValueExchange exchange;                          // the values shared with the host's threads
    const float* inputChannels[editionMaxChannels];  // the block's channel buffers
    float* outputChannels[editionMaxChannels];
    SpeakerArrangement arrangement;  // of both buses; the engine takes its channel count at activation
    uint8_t processingEnabled;       // fixed at setActive(true): both buses active
    TBool inputBusActive;
    TBool outputBusActive;
    void* engineMemory;     // the engine needs none; released if ever set
    IBStream* stateStream;  // the last getState's stream, kept for inspection; never written through
};

// Allocates a processor with count 1, handed out through its IComponent face.
Processor* processorCreate();

// Queues read per call, at most. A host sends one queue per parameter that
// changes (two here); a list that claims millions must not hold the audio
// thread for a second. 1024 queues cost some 16 us a call, a few per cent of
// the shortest block a host plays; queues past them are not read.
inline constexpr int32_t maxQueuesPerCall = 1024;

// Parameter changes of one block, before or after it is filtered; returns
// the number of queues the host reported (0 for none or no list). The lock
// is tried at most once, first thing, as the value exchange asks; but with
// both value sets agreed nothing waits to be reconciled, and the lock is
// needed only if there are queues: the try then comes after the count, and
// a pass without queues (most blocks) takes no lock at all. expectChanges
// (the pass before the block saw queues) keeps the try first.
inline int32_t processParams(Processor* processor, ProcessData* data, bool beforeBlock, bool expectChanges);

// The queues of a pass that has some; gives back the lock if `locked`.
// Unless `tried`, it tries the lock itself.
void processQueues(Processor* processor, ProcessData* data, int32_t reported, bool beforeBlock, bool locked,
                   bool tried);

// The plain value that a point of row k (parameterIndexById of its queue's
// ID) brings, if it is one and differs from what the audio thread holds.
bool pointChanges(const ValueExchange* exchange, uint64_t k, ParamValue value, float* plain);

// The lock for a pass with queues whose try came after the count (`tried`
// false): true when held. A load or save that came in between makes the
// pass go on without it, as if that one still held it.
bool queuesLock(ValueExchange* exchange, bool tried, bool locked);

// The multichannel edition's block: every point of a queue acts at its own
// offset, the block cut there (points at or past its end act after it).
// With `audio` false the points apply and no sample is touched. `counted`
// is the queue count if the caller has asked for it with the value sets
// agreed, else -1.
void processBlockAtPoints(Processor* processor, ProcessData* data, bool audio, int32_t counted);

inline int32_t processParams(Processor* processor, ProcessData* data, bool beforeBlock, bool expectChanges)
{
    ValueExchange* exchange = &processor->exchange;
    const bool tried = expectChanges || !exchangeSettled(exchange);
    const bool locked = tried && exchangeTry(exchange);
    if (locked)
        exchangeReconcile(exchange, engineForParameters(&processor->engine));
    IParameterChanges* changes = data->inputParameterChanges;
    const int32_t reported = changes ? changes->lpVtbl->getParameterCount(changes) : 0;
    if (reported > 0)
        processQueues(processor, data, reported, beforeBlock, locked, tried);  // gives the lock back
    else if (locked)
        exchangeRelease(exchange);
    return reported;
}

// The IComponent state operations.
tresult pluginSetState(IComponent* self, IBStream* state);
tresult pluginGetState(IComponent* self, IBStream* state);
// The IAudioProcessor process operation.
tresult pluginProcess(IAudioProcessor* self, ProcessData* data);

inline Processor* processorOf(IComponent* face)
{
    return reinterpret_cast<Processor*>(face);
}
