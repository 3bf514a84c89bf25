// One audio block: parameter changes before it, the engine (or silence), the
// changes after it, all with denormals flushed to zero.
#include <atomic>
#include <cstring>

#include "engine/denormal_mode.h"
#include "engine/engine_block.h"
#include "vst3/object.h"
#include "vst3/processor.h"

// Collects channel pointers bus by bus into the slots, never past them.
// Returns how many slots were filled.
template<typename Sample>
static int32_t gatherChannels(Sample** slots, int32_t slotCount, const AudioBusBuffers* buses, int32_t busCount)
{
    int32_t k = 0;
    for (int32_t b = 0; b < busCount && buses; ++b)
        for (int32_t c = 0; c < buses[b].numChannels && k < slotCount && buses[b].channelBuffers32; ++c)
            slots[k++] = buses[b].channelBuffers32[c];
    return k;
}

// Zeros in every output channel, in the width the host's buffers have.
template<typename Sample> static void writeSilence(const ProcessData* data, Sample** AudioBusBuffers::*channels)
{
    if (!data->outputs || data->numSamples < 0)
        return;
    const size_t bytes = static_cast<size_t>(data->numSamples) * sizeof(Sample);
    for (int32_t b = 0; b < data->numOutputs; ++b) {
        const AudioBusBuffers& bus = data->outputs[b];
        Sample** buffers = bus.*channels;
        for (int32_t c = 0; c < bus.numChannels; ++c)
            if (buffers && buffers[c])
                memset(buffers[c], 0, bytes);
    }
}

// Every slot holds a usable pointer, so the engine may run on this block.
static bool gatherBlock(Processor* processor, const ProcessData* data)
{
    // The layout every host sends, one bus of one channel each way, takes
    // the slots without the loops; it fills them as the loops would.
    const AudioBusBuffers* in = data->inputs;
    const AudioBusBuffers* out = data->outputs;
    if (data->numInputs == 1 && data->numOutputs == 1 && in && out && in->numChannels == 1 && out->numChannels == 1 &&
        in->channelBuffers32 && out->channelBuffers32) {
        processor->inputChannels[0] = in->channelBuffers32[0];
        processor->outputChannels[0] = out->channelBuffers32[0];
        return processor->inputChannels[0] && processor->outputChannels[0];
    }
    const int32_t inputs = gatherChannels(processor->inputChannels, 1, data->inputs, data->numInputs);
    const int32_t outputs = gatherChannels(processor->outputChannels, 1, data->outputs, data->numOutputs);
    return inputs == 1 && outputs == 1 && processor->inputChannels[0] && processor->outputChannels[0];
}

// The multichannel edition's rule: one bus each way, both of the channel
// count of the arrangement activated last, every pointer usable; the engine
// then filters that many. A host whose numChannels disagrees gets silence:
// nothing is read or written past the channels it names. (The mono edition
// never calls it.)
[[maybe_unused]] static bool gatherAllChannels(Processor* processor, const ProcessData* data)
{
    const AudioBusBuffers* in = data->inputs;
    const AudioBusBuffers* out = data->outputs;
    const size_t channels = std::atomic_ref<uint32_t>(processor->activeChannels).load(std::memory_order_relaxed);
    if (data->numInputs < 1 || data->numOutputs < 1 || !in || !out || in->numChannels < 0 ||
        static_cast<size_t>(in->numChannels) != channels || out->numChannels != in->numChannels ||
        !in->channelBuffers32 || !out->channelBuffers32)
        return false;
    for (size_t ch = 0; ch < channels; ++ch) {
        processor->inputChannels[ch] = in->channelBuffers32[ch];
        processor->outputChannels[ch] = out->channelBuffers32[ch];
        if (!processor->inputChannels[ch] || !processor->outputChannels[ch])
            return false;
    }
    if (editionChannels(&processor->engine) != channels)
        editionSetChannels(&processor->engine, channels);  // the first block after an activation
    return true;
}

tresult pluginProcess(IAudioProcessor* self, ProcessData* data)
{
    Processor* processor = RECORD_OF(Processor, vtblIAudioProcessor, self);
    if (!data)
        return kInvalidArgument;
    // Only 32-bit samples are processed (setupProcessing refuses the others):
    // buffers of another width are never read as floats, nor is the engine or
    // any value touched. 64-bit outputs get silence; others are not known.
    if (data->symbolicSampleSize != kSample32) {
        if (data->symbolicSampleSize == kSample64)
            writeSilence(data, &AudioBusBuffers::channelBuffers64);
        return kInvalidArgument;
    }
    const DenormalMode callerMode = denormalModeEnter();
    if constexpr (vst3Multichannel) {
        const bool audio = data->numSamples >= 0 && processor->processingEnabled && gatherAllChannels(processor, data);
        if (data->numSamples >= 0 && !audio)
            writeSilence(data, &AudioBusBuffers::channelBuffers32);
        // Most blocks: nothing to reconcile and no queue. The block then
        // needs no lock and is filtered here, as the mono edition's is.
        int32_t counted = -1;
        if (exchangeSettled(&processor->exchange)) {
            IParameterChanges* changes = data->inputParameterChanges;
            counted = changes ? changes->lpVtbl->getParameterCount(changes) : 0;
        }
        if (counted == 0 && audio)
            engineProcessBlock(&processor->engine, processor->inputChannels, processor->outputChannels,
                               static_cast<size_t>(data->numSamples));
        else
            processBlockAtPoints(processor, data, audio, counted);
        denormalModeLeave(callerMode);
        return kResultOk;
    }
    const int32_t queues = processParams(processor, data, true, false);
    // A negative count is no count: nothing is filtered or written.
    if (data->numSamples >= 0) {
        if (processor->processingEnabled && gatherBlock(processor, data))
            engineProcessBlock(&processor->engine, processor->inputChannels, processor->outputChannels,
                               static_cast<size_t>(data->numSamples));
        else
            writeSilence(data, &AudioBusBuffers::channelBuffers32);
    }
    processParams(processor, data, false, queues > 0);
    denormalModeLeave(callerMode);
    return kResultOk;
}
