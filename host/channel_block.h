// The VST 3 ProcessData of one block with one input and one output bus of
// the same channel count, over the caller's channel pointers (input and
// output may be the same buffers), as a host hands it to process.
#pragma once

#include "vst3/abi/audio_processor.h"

namespace host {

struct ChannelBlock {
    ChannelBlock(const float* const* in, float* const* out, int32_t channels, int32_t numSamples,
                 IParameterChanges* changes = nullptr);
    ChannelBlock(const ChannelBlock&) = delete;
    ChannelBlock& operator=(const ChannelBlock&) = delete;

    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data{};
};

// Points data at the two buses (filled in by the caller) for one realtime
// block of 32-bit samples, the part that every block of these hosts shares.
void describeBlock(ProcessData& data, AudioBusBuffers& inBus, AudioBusBuffers& outBus, int32_t numSamples,
                   IParameterChanges* changes);

}  // namespace host
