// The VST 3 ProcessData of one block with one mono input and one mono output bus,
// as a host hands it to process. in and out may be the same buffer.
#pragma once

#include "vst3/abi/audio_processor.h"

namespace host {

struct MonoBlock {
    MonoBlock(const float* in, float* out, int32_t numSamples, IParameterChanges* changes = nullptr);
    MonoBlock(const MonoBlock&) = delete;
    MonoBlock& operator=(const MonoBlock&) = delete;

    float* inChannels[1];
    float* outChannels[1];
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data{};
};

}  // namespace host
