// One process call. A parameter event applies at its own frame: the block is
// cut there and the engine filters the frames before it with the old values,
// so an event at frame 100 gives the bits of a VST 3 host that starts a block
// at sample 100 with the change at offset 0. Events at or past the block's
// end apply after it; an event whose time lies before one already applied
// applies at that one's frame (the list order holds, time never steps back).
// Nothing here allocates, waits or calls the system.
#include <cstring>

#include "clap/param_events.h"
#include "clap/shelf_plugin.h"
#include "engine/denormal_mode.h"
#include "engine/engine_block.h"

namespace {

// The channels of the main ports, each way, when the host's buffers hold
// them. The mono plug-in takes the first channel of ports of any width, as it
// always has; the multichannel edition only ports of exactly its
// configuration's channels, so that it never reads or writes past a buffer.
struct ChannelBuffers {
    const float* inputs[engineMaxChannels];
    float* outputs[engineMaxChannels];
    uint32_t channels;
};

bool channelBuffers(const ShelfPlugin* shelf, const clap_process* process, ChannelBuffers* buffers)
{
    if (process->audio_inputs_count < 1 || process->audio_outputs_count < 1 || !process->audio_inputs ||
        !process->audio_outputs)
        return false;
    const clap_audio_buffer& in = process->audio_inputs[0];
    const clap_audio_buffer& out = process->audio_outputs[0];
    const uint32_t channels = shelfPluginChannels(shelf);
    const bool fits = shelf->multichannel ? in.channel_count == channels && out.channel_count == channels
                                          : in.channel_count >= 1 && out.channel_count >= 1;
    if (!fits || !in.data32 || !out.data32)
        return false;
    for (uint32_t c = 0; c < channels; ++c) {
        if (!in.data32[c] || !out.data32[c])
            return false;
        buffers->inputs[c] = in.data32[c];
        buffers->outputs[c] = out.data32[c];
    }
    buffers->channels = channels;
    return true;
}

// Zeros in every output channel the host's buffers name, in either width.
void writeSilence(const clap_process* process)
{
    if (!process->audio_outputs)
        return;
    const size_t frames = process->frames_count;
    for (uint32_t b = 0; b < process->audio_outputs_count; ++b) {
        clap_audio_buffer& bus = process->audio_outputs[b];
        for (uint32_t c = 0; c < bus.channel_count; ++c) {
            if (bus.data32 && bus.data32[c])
                memset(bus.data32[c], 0, frames * sizeof(float));
            else if (bus.data64 && bus.data64[c])
                memset(bus.data64[c], 0, frames * sizeof(double));
        }
        bus.constant_mask = 0;
    }
}

// Frames [from, to) of the block; either path gives the same bits. The mono
// plug-in runs the mono engine, the multichannel edition all its channels
// with one glide.
void filterFrames(ShelfPlugin* shelf, const ChannelBuffers& buffers, uint32_t from, uint32_t to)
{
    if (shelf->multichannel)
        engineProcessFrames(&shelf->engine, buffers.inputs, buffers.outputs, buffers.channels, from, to);
    else
        engineProcessFrames(&shelf->engine.engine, buffers.inputs, buffers.outputs, buffers.channels, from, to);
}

// The block with its events. With `audio` false (no usable buffers, or no
// frames) the events are applied and no sample is touched. What the host's
// threads handed over applies first, at frame 0; every event then reaches
// the engine at its own frame, whatever the host's other threads do, and
// the values are published after the block.
void runBlock(ShelfPlugin* shelf, const clap_process* process, const ChannelBuffers& buffers, bool audio)
{
    paramTakeHandover(shelf);
    const clap_input_events* events = process->in_events;
    const uint32_t count = eventCount(events);
    const uint32_t frames = process->frames_count;
    uint32_t done = 0;
    bool changed = false;
    for (uint32_t i = 0; i < count; ++i) {
        const clap_event_header* event = events->get(events, i);
        uint64_t k;
        float plain;
        if (!paramEventTarget(event, &k, &plain) || !paramEventChanges(shelf, k, plain))
            continue;
        // Only a change cuts the block.
        if (audio) {
            const uint32_t at = event->time < frames ? (event->time > done ? event->time : done) : frames;
            if (at > done)
                filterFrames(shelf, buffers, done, at);
            done = at;
        }
        paramApply(shelf, k, plain);
        changed = true;
    }
    if (audio && done < frames)
        filterFrames(shelf, buffers, done, frames);
    if (changed)
        handoverPublish(&shelf->values, shelf->audioValues);
}

}  // namespace

// Refused with CLAP_PROCESS_ERROR and silence: a call outside start_processing
// and stop_processing, and buffers without the main ports' channels each way
// (the events still apply). A call of 0 frames applies its events and touches no
// sample. The output's constant_mask is 0: the output is never known constant.
clap_process_status shelfPluginProcess(const clap_plugin* plugin, const clap_process* process)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!process)
        return CLAP_PROCESS_ERROR;
    if (!shelf || !flagIsSet(shelf->processing)) {
        writeSilence(process);
        return CLAP_PROCESS_ERROR;
    }
    const DenormalMode callerMode = denormalModeEnter();
    ChannelBuffers buffers{};
    const bool usable = process->frames_count == 0 || channelBuffers(shelf, process, &buffers);
    runBlock(shelf, process, buffers, usable && process->frames_count > 0);
    if (!usable)
        writeSilence(process);
    else if (process->frames_count > 0)
        process->audio_outputs[0].constant_mask = 0;
    denormalModeLeave(callerMode);
    return usable ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
}
