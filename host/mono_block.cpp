/*
 * Wraps one input and one output pointer in one-element arrays stored in the block, because a bus
 * takes an array of channel pointers.
 */
#include "host/mono_block.h"

#include "host/channel_block.h"

namespace host {

MonoBlock::MonoBlock(const float* in, float* out, int32_t numSamples, IParameterChanges* changes)
{
    inChannels[0] = const_cast<float*>(in);
    outChannels[0] = out;
    inBus.numChannels = 1;
    inBus.channelBuffers32 = inChannels;
    outBus.numChannels = 1;
    outBus.channelBuffers32 = outChannels;
    describeBlock(data, inBus, outBus, numSamples, changes);
}

}  // namespace host
