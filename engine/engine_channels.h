// The shelf engine on 1 to 8 channels with one set of parameters: the
// multichannel editions' engine. It is the mono Engine (engine/engine.h)
// plus the filter memory of the other channels, so that everything that
// touches only the parameters takes the embedded Engine unchanged: the value
// exchange (core/value_exchange.h), engineSetParameter, engineInit,
// engineSetSampleRate.
//
//   MultichannelEngine e;
//   engineInit(&e);                      // defaults, 2 channels
//   engineSetChannels(&e, 6);            // off the audio thread; clears the memory
//   engineSetParameter(&e, k, v);        // or through the value exchange with
//                                        // engineForParameters(&e), which is &e.engine
//   engineSetSampleRate(&e, fs); engineReset(&e);
//   engineProcess(&e, inputs, outputs, n); // inputs[0..5] -> outputs[0..5]
//
// The smoothers and the coefficients are computed once per sample for all
// channels; each channel's output equals, bit for bit, the mono engine's on
// that channel alone with the same changes before the same blocks. The
// memory of each channel is recovered on its own: a non-finite sample on one
// channel never reaches another. engineProcessBlock (engine/engine_block.h)
// takes either engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/ql_ls1_channels.h"
#include "engine/engine.h"

inline constexpr size_t engineMaxChannels = ql_ls1_max_channels;

struct MultichannelEngine {
    Engine engine;  // the parameters, the shared glide, and channel 0's memory (unused here)
    ql_lp1_state memory[engineMaxChannels];
    uint32_t channels;  // 1 to engineMaxChannels
};

// The Engine that holds the parameters, for what takes one (the value
// exchange): the engine itself for the mono engine.
inline Engine* engineForParameters(Engine* engine)
{
    return engine;
}
inline Engine* engineForParameters(MultichannelEngine* engine)
{
    return &engine->engine;
}

// Defaults: 1000 Hz, 0 dB, two channels.
inline void engineInit(MultichannelEngine* engine)
{
    engineInit(&engine->engine);
    engine->channels = 2;
    for (ql_lp1_state& m : engine->memory)
        m = ql_lp1_state{0.0f, 0.0f};
}

// A count outside 1 to engineMaxChannels is ignored; returns whether it was
// taken. Clears every channel's memory: not for the audio thread while it
// processes.
inline bool engineSetChannels(MultichannelEngine* engine, size_t channels)
{
    if (channels < 1 || channels > engineMaxChannels)
        return false;
    engine->channels = static_cast<uint32_t>(channels);
    for (ql_lp1_state& m : engine->memory)
        m = ql_lp1_state{0.0f, 0.0f};
    return true;
}

inline void engineSetSampleRate(MultichannelEngine* engine, float sampleRate)
{
    engineSetSampleRate(&engine->engine, sampleRate);
}

// Current parameters without a glide, every channel's memory cleared.
inline void engineReset(MultichannelEngine* engine)
{
    engineReset(&engine->engine);
    for (ql_lp1_state& m : engine->memory)
        ql_lp1_reset_state(&engine->engine.coeffs.lp1, &m);
}

inline void engineSetParameter(MultichannelEngine* engine, size_t index, float value)
{
    engineSetParameter(&engine->engine, index, value);
}

inline bool engineCoefficientsMoving(const MultichannelEngine* engine)
{
    return engineCoefficientsMoving(&engine->engine);
}

// engineRecoverMemory for each channel on its own.
inline void engineRecoverMemory(MultichannelEngine* engine)
{
    for (uint32_t ch = 0; ch < engine->channels; ++ch)
        engineRecoverChannel(&engine->memory[ch], engine->engine.coeffs.lp1.cutoff_rcp);
}

// engineProcessPortable (engine/engine.h) for every channel.
QL_HOT void engineProcessPortable(MultichannelEngine* engine, const float* const* inputs, float* const* outputs,
                                  size_t n)
{
    ql_ls1_process_channels_lanes<4>(&engine->engine.coeffs, engine->memory, engine->channels, inputs, outputs, n);
    engineRecoverMemory(engine);
}

// Filters n frames of every channel, inputs[ch] into outputs[ch], for ch
// below `channels`; each pair may be one buffer. With n = 0 a pending change
// is still folded in.
inline void engineProcess(MultichannelEngine* engine, const float* const* inputs, float* const* outputs, size_t n)
{
    Engine* e = &engine->engine;
    if (e->glideLanes == 4 || !engineCoefficientsMoving(e))
        return engineProcessPortable(engine, inputs, outputs, n);
    engineProcessChannelsWithLanes(e->glideLanes, &e->coeffs, engine->memory, engine->channels, inputs, outputs, n);
    engineRecoverMemory(engine);
}

// engineProcess on a block for which engineCoefficientsMoving is false: the
// same bits, through the settled loop alone (engine/engine_block.h takes it).
inline void engineProcessSettledBlock(MultichannelEngine* engine, const float* const* inputs, float* const* outputs,
                                      size_t n)
{
    ql_ls1_process_channels_settled(&engine->engine.coeffs, engine->memory, engine->channels, inputs, outputs, n);
    engineRecoverMemory(engine);
}
