// engineProcess in the layout that suits each of its two paths, for a
// format's process call, for the mono Engine and the MultichannelEngine.
// Either path gives the same bits; the choice only decides how the code is
// laid out.
#pragma once

#include <cstddef>

#include "engine/engine.h"
#include "engine/engine_channels.h"

// The glide runs as a call of its own, laid out as the engine alone is: its
// vector loop, flattened into the process call, is laid out worse.
template<class AnyEngine>
__attribute__((noinline)) static void engineProcessGliding(AnyEngine* engine, const float* const* inputs,
                                                           float* const* outputs, size_t n)
{
    engineProcess(engine, inputs, outputs, n);
}

// The settled block, flattened into the process call: at -O2 it would stay a
// call of its own, whose frame is a share of the cost at small blocks. It
// takes the portable glide path: a settled block has no glide, and the
// dispatch to the wider paths would make it too large to inline.
template<class AnyEngine>
__attribute__((flatten)) static void engineProcessSettled(AnyEngine* engine, const float* const* inputs,
                                                          float* const* outputs, size_t n)
{
    engineProcessSettledBlock(engine, inputs, outputs, n);
}

// A glide that starts with this block's change may take either path.
template<class AnyEngine>
static inline void engineProcessBlock(AnyEngine* engine, const float* const* inputs, float* const* outputs, size_t n)
{
    if (engineCoefficientsMoving(engine))
        engineProcessGliding(engine, inputs, outputs, n);
    else
        engineProcessSettled(engine, inputs, outputs, n);
}

// Frames [from, to) of a block whose channels start at inputs and outputs,
// for a format that cuts its block at a change.
template<class AnyEngine>
static inline void engineProcessFrames(AnyEngine* engine, const float* const* inputs, float* const* outputs,
                                       size_t channels, size_t from, size_t to)
{
    const float* in[engineMaxChannels];
    float* out[engineMaxChannels];
    for (size_t c = 0; c < channels && c < engineMaxChannels; ++c) {
        in[c] = inputs[c] + from;
        out[c] = outputs[c] + from;
    }
    engineProcessBlock(engine, in, out, to - from);
}
