// The audio processor: one heap record with three faces, the shelf engine and
// the parameter values that the host's threads share with the audio thread.
#pragma once

#include "engine/engine.h"
#include "metadata/parameters.h"
#include "vst3/value_exchange.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"

struct Processor {
    const IComponentVtbl* vtblIComponent;  // faces first, in this order
    const IAudioProcessorVtbl* vtblIAudioProcessor;
    const IProcessContextRequirementsVtbl* vtblIProcessContextRequirements;
    uint32_t refCount;  // shared by the three faces
    FUnknown* context;  // the host's, not counted; non-null once initialized
    Engine engine;
    float sampleRate;                   // Hz, from setupProcessing
    ValueExchange exchange;             // the values shared with the host's threads
    const float* inputChannels[1];      // the block's channel buffers
    float* outputChannels[1];
    uint8_t processingEnabled;          // fixed at setActive(true): both buses active
    TBool inputBusActive;
    TBool outputBusActive;
    void* engineMemory;                 // the engine needs none; released if ever set
    IBStream* stateStream;              // the stream of the getState in progress
};

// Allocates a processor with count 1, handed out through its IComponent face.
Processor* processorCreate();

// Parameter changes of one block, before or after it is filtered.
void processParams(Processor* processor, ProcessData* data, bool beforeBlock);

// The IComponent state operations.
tresult pluginSetState(IComponent* self, IBStream* state);
tresult pluginGetState(IComponent* self, IBStream* state);
// The IAudioProcessor process operation.
tresult pluginProcess(IAudioProcessor* self, ProcessData* data);

inline Processor* processorOf(IComponent* face)
{
    return reinterpret_cast<Processor*>(face);
}
