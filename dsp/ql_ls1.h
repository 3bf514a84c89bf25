// First-order low-shelf: input * dry gain + low-passed input * (DC gain - 1).
// The low-pass pole sits at cutoff / sqrt(DC gain) so that the shelf is centred
// on the cutoff (gain sqrt(G) there), and it is prewarped at the shelf cutoff.
// Parameter changes are flagged and folded in once per block; the smoothers
// then glide them in sample by sample.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/ql_gain.h"
#include "dsp/ql_lp1.h"
#include "dsp/ql_math.h"
#include "dsp/ql_one_pole.h"

struct ql_ls1_coeffs {
    ql_lp1_coeffs lp1;
    ql_gain_coeffs dry_gain;  // input path
    ql_gain_coeffs lp_gain;   // low-pass path: DC gain - 1
    float cutoff;             // shelf cutoff, Hz
    float prewarp_k;          // 1 = prewarp at the cutoff
    float prewarp_freq;       // fixed prewarp frequency, Hz
    float dc_gain;            // linear
    uint8_t changed;          // cutoff or dc_gain changed since the last coefficient update
};

struct ql_ls1_state {
    ql_lp1_state lp1_state;
};

inline constexpr float ql_ls1_smooth_tau = 0.005f;   // seconds, all three smoothers
inline constexpr float ql_ls1_cutoff_snap = 0.001f;  // relative, low-pass smoother only

inline void ql_ls1_init(ql_ls1_coeffs* c)
{
    ql_one_pole_set_tau(&c->lp1.smooth, ql_ls1_smooth_tau);
    ql_one_pole_set_sticky_thresh(&c->lp1.smooth, ql_ls1_cutoff_snap);
    c->lp1.cutoff = 1000.0f;
    c->lp1.prewarp_k = 0.0f;
    c->lp1.prewarp_freq = 1000.0f;
    ql_gain_init(&c->dry_gain, ql_ls1_smooth_tau, 1.0f);
    ql_gain_init(&c->lp_gain, ql_ls1_smooth_tau, 0.0f);
    c->cutoff = 1000.0f;
    c->prewarp_k = 1.0f;
    c->prewarp_freq = 1000.0f;
    c->dc_gain = 1.0f;
    c->changed = 0;
}

inline void ql_ls1_set_sample_rate(ql_ls1_coeffs* c, float fs)
{
    ql_lp1_set_sample_rate(&c->lp1, fs);
    ql_gain_set_sample_rate(&c->dry_gain, fs);
    ql_gain_set_sample_rate(&c->lp_gain, fs);
}

// The targets that follow from cutoff and dc_gain; runs at most once per block.
inline void ql_ls1_update_gain_and_cutoff(ql_ls1_coeffs* c)
{
    const float r = ql_rcp(ql_sqrt(c->dc_gain));
    c->lp1.cutoff = c->cutoff * r;
    c->lp_gain.gain = c->dc_gain - 1.0f;
    c->changed = 0;
}

inline void ql_ls1_update_prewarp(ql_ls1_coeffs* c)
{
    c->lp1.prewarp_freq = (c->cutoff - c->prewarp_freq) * c->prewarp_k + c->prewarp_freq;
}

// Applies the current parameters with no glide and clears the filter memory.
inline void ql_ls1_reset(ql_ls1_coeffs* c, ql_ls1_state* s)
{
    ql_ls1_update_prewarp(c);
    ql_ls1_update_gain_and_cutoff(c);
    ql_lp1_reset_coeffs(&c->lp1);
    ql_gain_reset(&c->dry_gain);
    ql_gain_reset(&c->lp_gain);
    ql_lp1_reset_state(&c->lp1, &s->lp1_state);
}

// An unordered comparison counts as a change.
inline void ql_ls1_set_cutoff(ql_ls1_coeffs* c, float cutoff)
{
    if (cutoff != c->cutoff) {
        c->cutoff = cutoff;
        c->changed = 1;
    }
}

inline void ql_ls1_set_dc_gain_lin(ql_ls1_coeffs* c, float gain)
{
    if (gain != c->dc_gain) {
        c->dc_gain = gain;
        c->changed = 1;
    }
}

// Compared after the conversion: 0 dB on a fresh shelf is no change.
inline void ql_ls1_set_dc_gain_db(ql_ls1_coeffs* c, float db)
{
    ql_ls1_set_dc_gain_lin(c, ql_db2lin(db));
}

inline void ql_ls1_update_coeffs_block(ql_ls1_coeffs* c)
{
    ql_ls1_update_prewarp(c);
    if (c->changed)
        ql_ls1_update_gain_and_cutoff(c);
}

// One output sample once the low-pass coefficients of the sample are known.
QL_HOT float ql_ls1_output(ql_gain_coeffs* dry_gain, ql_gain_coeffs* lp_gain, ql_lp1_state* s, float x, float coef_x,
                           float coef_v, float cutoff_rcp)
{
    const float gx = ql_gain_step(dry_gain);
    const float gl = ql_gain_step(lp_gain);
    const float y = ql_lp1_step_with(coef_x, coef_v, cutoff_rcp, s, x);
    const float dry = x * gx;
    const float low = y * gl;
    return dry + low;
}

inline float ql_ls1_step(ql_ls1_coeffs* c, ql_ls1_state* s, float x)
{
    ql_lp1_do_update_coeffs(&c->lp1, false);
    return ql_ls1_output(&c->dry_gain, &c->lp_gain, &s->lp1_state, x, c->lp1.coef_x, c->lp1.coef_v, c->lp1.cutoff_rcp);
}

// Makes frames i, i + 1, ... group by group of W while the low-pass glides
// (see ql_lp1_glide), with the coefficients of the next group and the
// smoothed values of the one after computed alongside; the groups left over
// go at half the width, down to 4. Returns the index after the last frame
// made: the rest are fewer than 4, or the glide has ended. Groups of 4 or 8
// take the gains' steps from the vectors of the smoothed values
// (ql_lp1_side_values) and the frames from frames.frame_gains.
template<int W, class Frames>
QL_HOT size_t ql_ls1_glide(ql_lp1_coeffs* lp1, ql_gain_coeffs* dry_gain, ql_gain_coeffs* lp_gain, Frames& frames,
                           size_t i, size_t n)
{
    const size_t groups = (n - i) / W;
    if (groups != 0 && ql_lp1_is_moving(lp1)) {
        ql_lp1_glide<W> glide;
        ql_lp1_glide_begin<W>(lp1, &glide);
        if constexpr (W <= 8) {
            ql_lp1_side_values side{{dry_gain->smooth_state.value, lp_gain->smooth_state.value},
                                    {dry_gain->gain, lp_gain->gain},
                                    {dry_gain->smooth.coeff, lp_gain->smooth.coeff}};
            // The gains of the groups now, next and after, in turn.
            alignas(16) float gains[3][2 * W];
            float* gains_now = gains[0];
            float* gains_next = gains[1];
            float* gains_after = gains[2];
            ql_lp1_group_values<W> values = ql_lp1_glide_values<W, true>(lp1, &glide, &side, gains_now);
            ql_lp1_group_coeffs<W> now = ql_lp1_glide_coeffs<W>(lp1, &glide, values);
            bool has_next = groups > 1 && ql_lp1_glide_moving<W>(&glide);
            if (has_next)
                values = ql_lp1_glide_values<W>(lp1, &glide, &side, gains_next);
            for (size_t g = 0;; ++g) {
                ql_lp1_group_coeffs<W> next = now;
                const bool has_after = has_next && g + 2 < groups && ql_lp1_glide_moving<W>(&glide);
                ql_lp1_group_values<W> after = values;
                if (has_after)
                    after = ql_lp1_glide_values<W>(lp1, &glide, &side, gains_after);
                if (has_next)
                    next = ql_lp1_glide_coeffs<W>(lp1, &glide, values);
                for (size_t k = 0; k < W; ++k, ++i)
                    frames.frame_gains(i, gains_now[2 * k], gains_now[2 * k + 1], now.coef_x[k], now.coef_v[k],
                                       now.cutoff_rcp[k]);
                if (!has_next)
                    break;
                now = next;
                values = after;
                has_next = has_after;
                float* const done = gains_now;
                gains_now = gains_next;
                gains_next = gains_after;
                gains_after = done;
            }
            // Every group whose gains were stepped has been made.
            dry_gain->smooth_state.value = side.value[0];
            lp_gain->smooth_state.value = side.value[1];
        } else {
            // The frames step the gains: local copies, as in
            // ql_ls1_process_frames_updated.
            ql_gain_coeffs dry_gain_record = *dry_gain;
            ql_gain_coeffs lp_gain_record = *lp_gain;
            ql_gain_coeffs* const records[] = {dry_gain, lp_gain};
            dry_gain = &dry_gain_record;
            lp_gain = &lp_gain_record;
            ql_lp1_group_values<W> values = ql_lp1_glide_values<W>(lp1, &glide);
            ql_lp1_group_coeffs<W> now = ql_lp1_glide_coeffs<W>(lp1, &glide, values);
            bool has_next = groups > 1 && ql_lp1_glide_moving<W>(&glide);
            if (has_next)
                values = ql_lp1_glide_values<W>(lp1, &glide);
            for (size_t g = 0;; ++g) {
                ql_lp1_group_coeffs<W> next = now;
                const bool has_after = has_next && g + 2 < groups && ql_lp1_glide_moving<W>(&glide);
                ql_lp1_group_values<W> after = values;
                // The values of the group after next step between the
                // frames (see ql_lp1_glide_lanes).
                if (has_next)
                    next = ql_lp1_glide_coeffs<W>(lp1, &glide, values);
                ql_lp1_glide_lanes<W> lanes;
                ql_lp1_glide_lanes_begin<W>(&glide, &lanes);
                for (size_t k = 0; k < W; ++k, ++i) {
                    frames.frame(i, dry_gain, lp_gain, now.coef_x[k], now.coef_v[k], now.cutoff_rcp[k]);
                    if (has_after)
                        ql_lp1_glide_lane<W>(&glide, &lanes, k);
                }
                if (has_after)
                    after = ql_lp1_glide_lanes_end<W>(lp1, &glide, &lanes);
                if (!has_next)
                    break;
                now = next;
                values = after;
                has_next = has_after;
            }
            *records[0] = dry_gain_record;
            *records[1] = lp_gain_record;
            dry_gain = records[0];
            lp_gain = records[1];
        }
        ql_lp1_glide_end<W>(lp1, &glide);
    }
    if constexpr (W > 4)
        return ql_ls1_glide<W / 2>(lp1, dry_gain, lp_gain, frames, i, n);
    else
        return i;
}

// The block in two steps that meet here: the coefficients of each sample
// (the glide, computed group by group of W = 4, 8 or 16 samples; every width
// gives the same bits) and the recurrences that use them, which `frames`
// runs: frames.frame(i, dry_gain, lp_gain, coef_x, coef_v, cutoff_rcp) makes
// frame i of every channel it holds, stepping the two gain smoothers once
// (ql_ls1_mono_frames below for one channel, dsp/ql_ls1_channels.h for
// several). W > 4 belongs in a function built for vectors of that width
// (engine/engine_glide_paths.h).
template<int W, class Frames> QL_HOT void ql_ls1_process_frames_updated(ql_ls1_coeffs* c, Frames& frames, size_t n)
{
    size_t i = ql_ls1_glide<W>(&c->lp1, &c->dry_gain, &c->lp_gain, frames, 0, n);
    if (i == n)
        return;
    // The output may alias the records as far as the compiler knows: the
    // frames left work on local copies, so that the smoothed values stay in
    // registers.
    ql_lp1_coeffs lp1 = c->lp1;
    ql_gain_coeffs dry_gain = c->dry_gain;
    ql_gain_coeffs lp_gain = c->lp_gain;
    if (ql_lp1_is_moving(&lp1)) {
        // Fewer than four samples left in a glide.
        for (; i < n; ++i) {
            ql_lp1_do_update_coeffs(&lp1, false);
            frames.frame(i, &dry_gain, &lp_gain, lp1.coef_x, lp1.coef_v, lp1.cutoff_rcp);
        }
    } else {
        // Settled: the low-pass update would return at once on every sample.
        const float coef_x = lp1.coef_x;
        const float coef_v = lp1.coef_v;
        const float cutoff_rcp = lp1.cutoff_rcp;
        for (; i < n; ++i)
            frames.frame(i, &dry_gain, &lp_gain, coef_x, coef_v, cutoff_rcp);
    }
    c->lp1 = lp1;
    c->dry_gain = dry_gain;
    c->lp_gain = lp_gain;
}

template<int W, class Frames> QL_HOT void ql_ls1_process_frames(ql_ls1_coeffs* c, Frames& frames, size_t n)
{
    ql_ls1_update_coeffs_block(c);
    ql_ls1_process_frames_updated<W>(c, frames, n);
}

// The frames of a settled block, after its update: the stored coefficients
// on every frame.
template<class Frames> QL_HOT void ql_ls1_settled_loop(ql_ls1_coeffs* c, Frames& frames, size_t n)
{
    ql_gain_coeffs dry_gain = c->dry_gain;
    ql_gain_coeffs lp_gain = c->lp_gain;
    const float coef_x = c->lp1.coef_x;
    const float coef_v = c->lp1.coef_v;
    const float cutoff_rcp = c->lp1.cutoff_rcp;
    for (size_t i = 0; i < n; ++i)
        frames.frame(i, &dry_gain, &lp_gain, coef_x, coef_v, cutoff_rcp);
    c->dry_gain = dry_gain;
    c->lp_gain = lp_gain;
}

// A block that the caller found settled (no change pending, nothing
// gliding): the settled loop alone, which is all ql_ls1_process_frames runs
// then; should the block update start a glide after all, the whole block.
template<class Frames> QL_HOT void ql_ls1_process_frames_settled(ql_ls1_coeffs* c, Frames& frames, size_t n)
{
    ql_ls1_update_coeffs_block(c);
    if (ql_lp1_is_moving(&c->lp1))
        return ql_ls1_process_frames_updated<4>(c, frames, n);
    ql_ls1_settled_loop(c, frames, n);
}

// One channel's recurrence, on a local copy of its memory. The memory is
// copied field by field: a whole-record copy lets Clang keep it in integer
// registers.
struct ql_ls1_mono_frames {
    const float* in;
    float* out;
    ql_lp1_state st;

    QL_HOT void frame(size_t i, ql_gain_coeffs* dry_gain, ql_gain_coeffs* lp_gain, float coef_x, float coef_v,
                      float cutoff_rcp)
    {
        out[i] = ql_ls1_output(dry_gain, lp_gain, &st, in[i], coef_x, coef_v, cutoff_rcp);
    }
    // The same with the gains' steps of the frame given.
    QL_HOT void frame_gains(size_t i, float gx, float gl, float coef_x, float coef_v, float cutoff_rcp)
    {
        const float x = in[i];
        const float y = ql_lp1_step_with(coef_x, coef_v, cutoff_rcp, &st, x);
        out[i] = x * gx + y * gl;
    }
};

// ql_ls1_process with the glide in groups of W.
// Each input sample is read before its output is written: in == out is fine.
template<int W>
QL_HOT void ql_ls1_process_lanes(ql_ls1_coeffs* c, ql_ls1_state* s, const float* in, float* out, size_t n)
{
    ql_ls1_mono_frames frames;
    frames.in = in;
    frames.out = out;
    frames.st.y_z1 = s->lp1_state.y_z1;
    frames.st.v_z1 = s->lp1_state.v_z1;
    ql_ls1_process_frames<W>(c, frames, n);
    s->lp1_state.y_z1 = frames.st.y_z1;
    s->lp1_state.v_z1 = frames.st.v_z1;
}

// The portable width: SSE2 on x86-64, NEON on AArch64.
inline void ql_ls1_process(ql_ls1_coeffs* c, ql_ls1_state* s, const float* in, float* out, size_t n)
{
    ql_ls1_process_lanes<4>(c, s, in, out, n);
}
