// The shelf engine: one first-order low-shelf on one mono channel, behind the
// five operations the processor drives, its parameters at the indices of
// engine/engine_parameters.h (the cutoff in Hz, the gain in dB). No memory beyond the record, no errors, and
// engineProcess makes no library call, takes no lock and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/ql_ls1.h"
#include "engine/engine_glide_paths.h"
#include "engine/engine_parameters.h"

struct Engine {
    ql_ls1_coeffs coeffs;
    ql_ls1_state state;
    uint8_t glideLanes;  // the width of the glide's path (engine/engine_glide_paths.h)
};

// Defaults: 1000 Hz, 0 dB. Sample-rate fields and filter memory come with
// engineSetSampleRate and engineReset. The glide takes the path chosen for
// this CPU.
inline void engineInit(Engine* engine)
{
    ql_ls1_init(&engine->coeffs);
    engine->glideLanes = engineGlideLanesChosen();
}

// fs > 0. Takes effect with the next engineReset.
inline void engineSetSampleRate(Engine* engine, float sampleRate)
{
    ql_ls1_set_sample_rate(&engine->coeffs, sampleRate);
}

// Current parameters without a glide, filter memory cleared.
inline void engineReset(Engine* engine)
{
    ql_ls1_reset(&engine->coeffs, &engine->state);
}

// Marks a change only; nothing is recomputed before the next block. Other
// indices are ignored. No default case: an index added without its case here
// stops the build.
inline void engineSetParameter(Engine* engine, size_t index, float value)
{
    switch (static_cast<EngineParameter>(index)) {
    case engineParameterCutoff:
        ql_ls1_set_cutoff(&engine->coeffs, value);
        break;
    case engineParameterGain:
        ql_ls1_set_dc_gain_db(&engine->coeffs, value);
        break;
    case engineParameterCount:
        break;
    }
}

// Filter memory beyond this, in units of the signal, can overflow in the next
// block, whatever the parameters and the rate and for any input within 1e30:
// y_z1 is a signal value, v_z1 carries the low-pass cutoff as a factor and is
// measured times the cutoff reciprocal. The next step multiplies the first by
// coef_x, up to the largest low-pass cutoff (20 kHz * sqrt(10), under 2^16);
// a glide can raise the second by the ratio of two cutoffs (up to 10^4, under
// 2^14) on its way out, the gain by up to 10. Only samples far above any
// audio (about 2e31) come near it; memory that has overflowed stays NaN or
// infinite for ever.
inline constexpr float engineMemoryLimit = 0x1p104f;  // FLT_MAX / 2^24

// Clears filter memory that a non-finite or huge sample has spoilt, so that
// the next block of finite samples comes out finite, from the coefficients it
// starts with. Once per block: the per-sample loop stays as it is. NaN fails
// both comparisons.
inline void engineRecoverChannel(ql_lp1_state* s, float cutoffRcp)
{
    const float v = s->v_z1 * cutoffRcp;
    const bool usable = s->y_z1 >= -engineMemoryLimit && s->y_z1 <= engineMemoryLimit && v >= -engineMemoryLimit &&
                        v <= engineMemoryLimit;
    if (!usable) {
        s->y_z1 = 0.0f;
        s->v_z1 = 0.0f;
    }
}

inline void engineRecoverMemory(Engine* engine)
{
    engineRecoverChannel(&engine->state.lp1_state, engine->coeffs.lp1.cutoff_rcp);
}

// True when the next block recomputes low-pass coefficients: a change not yet
// folded in, or a cutoff still gliding. Then the block takes the costly path;
// otherwise it only runs the settled recurrence.
inline bool engineCoefficientsMoving(const Engine* engine)
{
    return engine->coeffs.changed || ql_lp1_is_moving(&engine->coeffs.lp1);
}

// engineProcess on the portable glide path, whatever the instance's: for a
// block that does not glide, where the paths do the same, in less code.
// Inlined whole, so that the settled block inlines into a process call
// (engine/engine_block.h).
QL_HOT void engineProcessPortable(Engine* engine, const float* const* inputs, float* const* outputs, size_t n)
{
    ql_ls1_process_lanes<4>(&engine->coeffs, &engine->state, inputs[0], outputs[0], n);
    engineRecoverMemory(engine);
}

// A block that engineCoefficientsMoving found settled (engine/engine_block.h).
inline void engineProcessSettledBlock(Engine* engine, const float* const* inputs, float* const* outputs, size_t n)
{
    ql_ls1_mono_frames frames;
    frames.in = inputs[0];
    frames.out = outputs[0];
    frames.st.y_z1 = engine->state.lp1_state.y_z1;
    frames.st.v_z1 = engine->state.lp1_state.v_z1;
    ql_ls1_process_frames_settled(&engine->coeffs, frames, n);
    engine->state.lp1_state.y_z1 = frames.st.y_z1;
    engine->state.lp1_state.v_z1 = frames.st.v_z1;
    engineRecoverMemory(engine);
}

// Filters n samples of the first input channel into the first output channel;
// they may be the same buffer. With n = 0 a pending change is still folded in.
// A bad sample spoils at most the block it arrives in.
inline void engineProcess(Engine* engine, const float* const* inputs, float* const* outputs, size_t n)
{
    if (engine->glideLanes == 4 || !engineCoefficientsMoving(engine))
        return engineProcessPortable(engine, inputs, outputs, n);
    engineProcessWithLanes(engine->glideLanes, &engine->coeffs, &engine->state, inputs[0], outputs[0], n);
    engineRecoverMemory(engine);
}
