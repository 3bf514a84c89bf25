// The low-shelf on up to eight channels that share one set of parameters:
// the glide (smoothers and low-pass coefficients) is computed once per sample
// by ql_ls1_process_frames, and each channel runs its own recurrence, with
// its own memory, on those values. Every channel gives the bits that
// ql_ls1_process gives on that channel alone: the same single-precision
// operations in the same order, lane by lane.
#pragma once

#include <cstddef>

#include "dsp/ql_ls1.h"
#include "dsp/ql_math_xn.h"

inline constexpr size_t ql_ls1_max_channels = 8;

// The recurrences of C channels, on local copies of their memory. One or two
// channels run as scalar chains side by side; from three on, the channels
// take the lanes of four-lane vectors (channel c in lane c % 4 of vector
// c / 4), so that one vector operation steps four channels. Lanes past the
// last channel filter zeros and stay zero.
template<size_t C, bool Lanes = (C > 2)> struct ql_ls1_channel_frames;

template<size_t C> struct ql_ls1_channel_frames<C, false> {
    const float* in[C];
    float* out[C];
    ql_lp1_state st[C];

    void load(const ql_lp1_state* memory)
    {
        for (size_t ch = 0; ch < C; ++ch) {
            st[ch].y_z1 = memory[ch].y_z1;
            st[ch].v_z1 = memory[ch].v_z1;
        }
    }
    void store(ql_lp1_state* memory) const
    {
        for (size_t ch = 0; ch < C; ++ch) {
            memory[ch].y_z1 = st[ch].y_z1;
            memory[ch].v_z1 = st[ch].v_z1;
        }
    }
    // Every input of the frame is read before any output is written: a host
    // may pass one buffer as the input of one channel and the output of another.
    QL_HOT void frame(size_t i, ql_gain_coeffs* dry_gain, ql_gain_coeffs* lp_gain, float coef_x, float coef_v,
                      float cutoff_rcp)
    {
        const float gx = ql_gain_step(dry_gain);
        const float gl = ql_gain_step(lp_gain);
        frame_gains(i, gx, gl, coef_x, coef_v, cutoff_rcp);
    }
    // The same with the gains' steps of the frame given.
    QL_HOT void frame_gains(size_t i, float gx, float gl, float coef_x, float coef_v, float cutoff_rcp)
    {
        float x[C];
        // The loops over the channels unroll, so that each channel's memory
        // and buffers stay in registers of their own.
#pragma GCC unroll 8
        for (size_t ch = 0; ch < C; ++ch)
            x[ch] = in[ch][i];
#pragma GCC unroll 8
        for (size_t ch = 0; ch < C; ++ch) {
            const float y = ql_lp1_step_with(coef_x, coef_v, cutoff_rcp, &st[ch], x[ch]);
            out[ch][i] = x[ch] * gx + y * gl;
        }
    }
};

template<size_t C> struct ql_ls1_channel_frames<C, true> {
    static constexpr size_t vectors = (C + 3) / 4;
    const float* in[C];
    float* out[C];
    ql_f32x4 y_z1[vectors];
    ql_f32x4 v_z1[vectors];

    void load(const ql_lp1_state* memory)
    {
        const auto y = [&](size_t ch) { return ch < C ? memory[ch].y_z1 : 0.0f; };
        const auto v = [&](size_t ch) { return ch < C ? memory[ch].v_z1 : 0.0f; };
        for (size_t k = 0; k < vectors; ++k) {
            y_z1[k] = ql_f32x4{y(4 * k), y(4 * k + 1), y(4 * k + 2), y(4 * k + 3)};
            v_z1[k] = ql_f32x4{v(4 * k), v(4 * k + 1), v(4 * k + 2), v(4 * k + 3)};
        }
    }
    void store(ql_lp1_state* memory) const
    {
        for (size_t ch = 0; ch < C; ++ch) {
            memory[ch].y_z1 = y_z1[ch / 4][ch % 4];
            memory[ch].v_z1 = v_z1[ch / 4][ch % 4];
        }
    }
    // ql_lp1_step_with and ql_ls1_output, four channels to a vector.
    QL_HOT void frame(size_t i, ql_gain_coeffs* dry_gain, ql_gain_coeffs* lp_gain, float coef_x, float coef_v,
                      float cutoff_rcp)
    {
        const float gx = ql_gain_step(dry_gain);
        const float gl = ql_gain_step(lp_gain);
        frame_gains(i, gx, gl, coef_x, coef_v, cutoff_rcp);
    }
    QL_HOT void frame_gains(size_t i, float gain_x, float gain_l, float coef_x, float coef_v, float cutoff_rcp)
    {
        const ql_f32x4 gx = ql_splat_xn<4>(gain_x);
        const ql_f32x4 gl = ql_splat_xn<4>(gain_l);
        const ql_f32x4 cx = ql_splat_xn<4>(coef_x);
        const ql_f32x4 cv = ql_splat_xn<4>(coef_v);
        const ql_f32x4 r = ql_splat_xn<4>(cutoff_rcp);
        ql_f32x4 x[vectors];
        const auto input = [&](size_t ch) { return ch < C ? in[ch][i] : 0.0f; };
#pragma GCC unroll 2
        for (size_t k = 0; k < vectors; ++k)
            x[k] = ql_f32x4{input(4 * k), input(4 * k + 1), input(4 * k + 2), input(4 * k + 3)};
#pragma GCC unroll 2
        for (size_t k = 0; k < vectors; ++k) {
            const ql_f32x4 v = cx * (x[k] - y_z1[k]) - cv * v_z1[k];
            const ql_f32x4 y = x[k] - r * v;
            y_z1[k] = y;
            v_z1[k] = v;
            const ql_f32x4 o = x[k] * gx + y * gl;
#pragma GCC unroll 4
            for (size_t lane = 0; lane < 4; ++lane)
                if (4 * k + lane < C)
                    out[4 * k + lane][i] = o[lane];
        }
    }
};

// body.template operator()<C>() for a channel count of 1 to
// ql_ls1_max_channels, so that each count runs code of its own; other counts
// call nothing. The body is inlined here, into the caller's target.
#define QL_LAMBDA_HOT __attribute__((always_inline))
template<class Body> QL_HOT void ql_ls1_with_channels(size_t channels, Body&& body)
{
    switch (channels) {
    case 1:
        return body.template operator()<1>();
    case 2:
        return body.template operator()<2>();
    case 3:
        return body.template operator()<3>();
    case 4:
        return body.template operator()<4>();
    case 5:
        return body.template operator()<5>();
    case 6:
        return body.template operator()<6>();
    case 7:
        return body.template operator()<7>();
    case 8:
        return body.template operator()<8>();
    default:
        return;
    }
}
static_assert(ql_ls1_max_channels == 8, "ql_ls1_with_channels covers every count");

// Update = false for a block whose update has been made.
template<int W, size_t C, bool Update = true>
QL_HOT void ql_ls1_process_channels_of(ql_ls1_coeffs* c, ql_lp1_state* memory, const float* const* in,
                                       float* const* out, size_t n)
{
    ql_ls1_channel_frames<C> frames;
    for (size_t ch = 0; ch < C; ++ch) {
        frames.in[ch] = in[ch];
        frames.out[ch] = out[ch];
    }
    frames.load(memory);
    if constexpr (Update)
        ql_ls1_process_frames<W>(c, frames, n);
    else
        ql_ls1_process_frames_updated<W>(c, frames, n);
    frames.store(memory);
}

// The rest of a block whose update has been made, on the portable width, as
// a call of its own.
template<size_t C>
__attribute__((noinline)) void ql_ls1_process_channels_whole(ql_ls1_coeffs* c, ql_lp1_state* memory,
                                                             const float* const* in, float* const* out, size_t n)
{
    ql_ls1_process_channels_of<4, C, false>(c, memory, in, out, n);
}

// ql_ls1_process_channels_of when no change is pending and the low-pass does
// not glide (the caller has checked): its settled loop alone, small enough
// to inline into a process call for every channel count. Should the block's
// prewarp update set the low-pass moving after all, the whole block runs
// instead.
template<size_t C>
QL_HOT void ql_ls1_process_channels_settled_of(ql_ls1_coeffs* c, ql_lp1_state* memory, const float* const* in,
                                               float* const* out, size_t n)
{
    ql_ls1_update_coeffs_block(c);
    if (ql_lp1_is_moving(&c->lp1))
        return ql_ls1_process_channels_whole<C>(c, memory, in, out, n);
    ql_ls1_channel_frames<C> frames;
    for (size_t ch = 0; ch < C; ++ch) {
        frames.in[ch] = in[ch];
        frames.out[ch] = out[ch];
    }
    frames.load(memory);
    ql_ls1_settled_loop(c, frames, n);
    frames.store(memory);
}

// ql_ls1_process_channels on a block that ql_ls1_process_channels_settled_of
// may take.
inline void ql_ls1_process_channels_settled(ql_ls1_coeffs* c, ql_lp1_state* memory, size_t channels,
                                            const float* const* in, float* const* out, size_t n)
{
    ql_ls1_with_channels(channels, [&]<size_t C>()
                                       QL_LAMBDA_HOT { ql_ls1_process_channels_settled_of<C>(c, memory, in, out, n); });
}

// Filters n frames of `channels` channels (1 to ql_ls1_max_channels; other
// counts filter nothing), channel ch from in[ch] to out[ch] with the memory
// memory[ch], with the glide in groups of W (see ql_ls1_process_frames).
// in[ch] == out[ch] is fine.
template<int W>
QL_HOT void ql_ls1_process_channels_lanes(ql_ls1_coeffs* c, ql_lp1_state* memory, size_t channels,
                                          const float* const* in, float* const* out, size_t n)
{
    ql_ls1_with_channels(channels,
                         [&]<size_t C>() QL_LAMBDA_HOT { ql_ls1_process_channels_of<W, C>(c, memory, in, out, n); });
}

// The portable width: SSE2 on x86-64, NEON on AArch64.
inline void ql_ls1_process_channels(ql_ls1_coeffs* c, ql_lp1_state* memory, size_t channels, const float* const* in,
                                    float* const* out, size_t n)
{
    ql_ls1_process_channels_lanes<4>(c, memory, channels, in, out, n);
}
