/*
 * Fills the VST 3 structures for one process call without copying samples. The constructor
 * describes both buses, then describeBlock links them into data, so the caller's channel pointer
 * arrays must outlive the block.
 */
#include "host/channel_block.h"

namespace host {

ChannelBlock::ChannelBlock(const float* const* in, float* const* out, int32_t channels, int32_t numSamples,
                           IParameterChanges* changes)
{
    inBus.numChannels = channels;
    // The bus field takes non-const pointers for input and output alike, hence the cast on the
    // input.
    inBus.channelBuffers32 = const_cast<float**>(in);
    outBus.numChannels = channels;
    outBus.channelBuffers32 = const_cast<float**>(out);
    describeBlock(data, inBus, outBus, numSamples, changes);
}

void describeBlock(ProcessData& data, AudioBusBuffers& inBus, AudioBusBuffers& outBus, int32_t numSamples,
                   IParameterChanges* changes)
{
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
}

}  // namespace host
