// First-order low-pass: wc / (s + wc) through the bilinear transform,
// prewarped at its own frequency, in a two-value state form. The cutoff and the
// prewarp frequency are followed by smoothed copies, and the coefficients are
// recomputed only on samples where a smoothed copy still differs from its target.
#pragma once

#include <cstddef>
#include <cstring>

#include "dsp/ql_math.h"
#include "dsp/ql_math_xn.h"
#include "dsp/ql_one_pole.h"

struct ql_lp1_coeffs {
    ql_one_pole_coeffs smooth;        // shared by both smoothed values below
    ql_one_pole_state cutoff_state;   // smoothed cutoff e, Hz
    ql_one_pole_state prewarp_state;  // smoothed prewarp frequency f, Hz
    float pi_over_fs;
    float tan_prewarp;  // t = tan(pi f / fs), angle clamped
    float coef_x;       // f * k, with k = e / (e t + f)
    float coef_v;       // t * k
    float cutoff_rcp;   // 1 / e
    float cutoff;       // target cutoff, Hz
    float prewarp_k;    // prewarp target = prewarp_freq + (cutoff - prewarp_freq) * prewarp_k
    float prewarp_freq;
};

struct ql_lp1_state {
    float y_z1;  // previous output
    float v_z1;  // previous internal value: cutoff times (input - output)
};

// 0.499 pi: prewarping at or above 0.499 fs is treated as 0.499 fs.
inline constexpr float ql_lp1_max_angle = 1.5676547f;
static_assert(ql_bits(ql_lp1_max_angle) == 0x3FC8A8E9u);

inline void ql_lp1_set_sample_rate(ql_lp1_coeffs* c, float fs)
{
    ql_one_pole_set_sample_rate(&c->smooth, fs);
    c->pi_over_fs = ql_pi / fs;
}

inline float ql_lp1_prewarp_target(const ql_lp1_coeffs* c)
{
    return (c->cutoff - c->prewarp_freq) * c->prewarp_k + c->prewarp_freq;
}

inline void ql_lp1_do_update_coeffs(ql_lp1_coeffs* c, bool force)
{
    const float g = ql_lp1_prewarp_target(c);
    const bool prewarp_moving = force || g != c->prewarp_state.value;
    const bool cutoff_moving = force || c->cutoff != c->cutoff_state.value;
    if (!prewarp_moving && !cutoff_moving)
        return;
    if (prewarp_moving) {
        const float f = ql_one_pole_step_sticky_rel(&c->smooth, &c->prewarp_state, g);
        const float a = c->pi_over_fs * f;
        c->tan_prewarp = ql_tan(a < ql_lp1_max_angle ? a : ql_lp1_max_angle);
    }
    if (cutoff_moving) {
        const float e = ql_one_pole_step_sticky_rel(&c->smooth, &c->cutoff_state, c->cutoff);
        c->cutoff_rcp = ql_rcp(e);
    }
    const float e = c->cutoff_state.value;
    const float f = c->prewarp_state.value;
    const float t = c->tan_prewarp;
    const float d = e * t + f;
    const float k = ql_rcp(d) * e;
    c->coef_x = f * k;
    c->coef_v = t * k;
}

// Both smoothed values start at their targets, so the forced update only
// computes the tangent, the reciprocal and the step coefficients.
inline void ql_lp1_reset_coeffs(ql_lp1_coeffs* c)
{
    ql_one_pole_reset_coeffs(&c->smooth);
    ql_one_pole_reset_state(&c->smooth, &c->cutoff_state, c->cutoff);
    ql_one_pole_reset_state(&c->smooth, &c->prewarp_state, ql_lp1_prewarp_target(c));
    ql_lp1_do_update_coeffs(c, true);
}

inline void ql_lp1_reset_state(const ql_lp1_coeffs*, ql_lp1_state* s)
{
    s->y_z1 = 0.0f;
    s->v_z1 = 0.0f;
}

// Hides a value from the optimizer without touching it. Clang's SLP
// vectorizer would pack the two products of the step into one vector
// multiply and put lane shuffles on the loop-carried chain; passing one
// product through here keeps the step scalar.
inline void ql_lp1_opaque(float& x)
{
#if defined(__GNUC__) && defined(__SSE__)
    __asm__("" : "+x"(x));
#elif defined(__GNUC__) && defined(__aarch64__)
    __asm__("" : "+w"(x));
#else
    (void)x;
#endif
}

// The step with explicit coefficients, for a glide computed ahead.
inline float ql_lp1_step_with(float coef_x, float coef_v, float cutoff_rcp, ql_lp1_state* s, float x)
{
    float input_term = coef_x * (x - s->y_z1);
    ql_lp1_opaque(input_term);
    const float v = input_term - coef_v * s->v_z1;
    const float y = x - cutoff_rcp * v;
    s->y_z1 = y;
    s->v_z1 = v;
    return y;
}

inline float ql_lp1_step(const ql_lp1_coeffs* c, ql_lp1_state* s, float x)
{
    return ql_lp1_step_with(c->coef_x, c->coef_v, c->cutoff_rcp, s, x);
}

inline bool ql_lp1_is_moving(const ql_lp1_coeffs* c)
{
    return ql_lp1_prewarp_target(c) != c->prewarp_state.value || c->cutoff != c->cutoff_state.value;
}

// While a value glides, the coefficients are computed W samples (a group of
// 4, 8 or 16) at a time, in the same bits as ql_lp1_do_update_coeffs(c, false)
// on each sample, in two kinds of work: the smoothed values, one sample after
// the other (cheap, but one chain through the glide), and the tangents,
// reciprocals and coefficients of the W side by side (much work with long
// chains of its own, but independent from group to group). The owner runs
// them ahead of its filter, the values two groups ahead and the coefficients
// one, so that each finds its inputs ready instead of waiting on the chains
// that produce them.
template<int W> struct ql_lp1_glide {
    float coeff;
    float prewarp_target;
    float prewarp_bound;  // snap bound of the prewarp step, (thresh^2 g) g
    float cutoff_target;
    float cutoff_bound;
    float f, e;           // the values after the last group stepped
    bool prewarp_moving;  // still moving after the last group stepped
    bool cutoff_moving;
    bool prewarp_glides;       // moving when the glide began: tangents are computed
    bool cutoff_glides;        // likewise the reciprocals of the cutoff
    ql_f32xn<W> t, r, cx, cv;  // the last group's tangents, reciprocals, coefficients
};

template<int W> struct ql_lp1_group_values {
    ql_f32xn<W> f, e;
};

template<int W> struct ql_lp1_group_coeffs {
    ql_f32xn<W> coef_x, coef_v, cutoff_rcp;
};

template<int W> QL_HOT void ql_lp1_glide_begin(const ql_lp1_coeffs* c, ql_lp1_glide<W>* g)
{
    const float target = ql_lp1_prewarp_target(c);
    g->coeff = c->smooth.coeff;
    g->prewarp_target = target;
    g->prewarp_bound = (c->smooth.sticky_thresh_sq * target) * target;
    g->cutoff_target = c->cutoff;
    g->cutoff_bound = (c->smooth.sticky_thresh_sq * c->cutoff) * c->cutoff;
    g->f = c->prewarp_state.value;
    g->e = c->cutoff_state.value;
    g->prewarp_moving = g->prewarp_glides = target != g->f;
    g->cutoff_moving = g->cutoff_glides = c->cutoff != g->e;
    g->t = ql_splat_xn<W>(c->tan_prewarp);
    g->r = ql_splat_xn<W>(c->cutoff_rcp);
    g->cx = ql_splat_xn<W>(c->coef_x);
    g->cv = ql_splat_xn<W>(c->coef_v);
}

template<int W> QL_HOT bool ql_lp1_glide_moving(const ql_lp1_glide<W>* g)
{
    return g->prewarp_moving || g->cutoff_moving;
}

// W plain steps of a value toward x, one per lane. The lanes are built in
// registers: storing the floats and loading them as one vector would stall
// the load until the stores retire.
template<int W> QL_HOT ql_f32xn<W> ql_lp1_glide_steps(float* value, float x, float coeff)
{
    if constexpr (W == 4) {
        const float y0 = (*value - x) * coeff + x;
        const float y1 = (y0 - x) * coeff + x;
        const float y2 = (y1 - x) * coeff + x;
        const float y3 = (y2 - x) * coeff + x;
        *value = y3;
        return ql_f32x4{y0, y1, y2, y3};
    } else {
        const ql_f32xn<W / 2> low = ql_lp1_glide_steps<W / 2>(value, x, coeff);
        const ql_f32xn<W / 2> high = ql_lp1_glide_steps<W / 2>(value, x, coeff);
        if constexpr (W == 8)
            return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
        else
            return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    }
}

// Whether a lane of y, d = y - x reaches x or its snap bound.
template<int W> QL_HOT bool ql_lp1_glide_ends(ql_f32xn<W> y, ql_f32xn<W> d, float x, float bound)
{
    if constexpr (W == 4) {
        return ql_any_x4((d * d <= ql_splat_xn<W>(bound)) | (y == ql_splat_xn<W>(x)));
    } else {
        const ql_f32xn<W> one = ql_splat_xn<W>(1.0f), zero = ql_splat_xn<W>(0.0f);
        return ql_any_flag_xn<W>(d * d <= ql_splat_xn<W>(bound) ? one : (y == ql_splat_xn<W>(x) ? one : zero));
    }
}

// W plain steps; all lanes are set if one reaches the target or its snap
// bound, where the sticky step would differ.
template<int W> QL_HOT ql_f32xn<W> ql_lp1_glide_stepn(float* value, float x, float coeff, float bound, bool* ends)
{
    const ql_f32xn<W> y = ql_lp1_glide_steps<W>(value, x, coeff);
    const ql_f32xn<W> d = y - ql_splat_xn<W>(x);
    *ends = ql_lp1_glide_ends<W>(y, d, x, bound);
    return y;
}

// W sticky steps of a value toward x, each taken only while the value
// differs from it: the per-sample update around a snap, once per glide. Out
// of the loop, so that the loop stays small; the lanes go by pointer, whose
// passing is the same whatever target the caller is built for.
template<int W>
__attribute__((noinline, cold)) inline float ql_lp1_glide_exactn(const ql_lp1_coeffs* c, float value, float x,
                                                                 ql_f32xn<W>* y)
{
    ql_one_pole_state s{value};
    for (int i = 0; i < W; ++i) {
        if (x != s.value)
            ql_one_pole_step_sticky_rel(&c->smooth, &s, x);
        (*y)[i] = s.value;
    }
    return s.value;
}

// Two plain smoothers of the owner (the shelf's gains), stepped alongside
// the values of a group (ql_lp1_glide_values below) in lanes of the same
// four-lane vectors, which have room for them: lanes 0 and 1 of each step
// hold them, lanes 2 and 3 the prewarp frequency and the cutoff while both
// move. Their steps go to the owner's buffer in pairs, sample by sample.
struct ql_lp1_side_values {
    float value[2];
    float target[2];
    float coeff[2];
};

// The values of group W from its steps in lanes 2 and 3 of y[0..W).
template<int W> QL_HOT void ql_lp1_gather_values(const ql_f32x4* y, ql_f32xn<W>* f, ql_f32xn<W>* e)
{
    if constexpr (W == 4) {
        const ql_f32x4 low = __builtin_shufflevector(y[0], y[1], 2, 6, 3, 7);   // f0 f1 e0 e1
        const ql_f32x4 high = __builtin_shufflevector(y[2], y[3], 2, 6, 3, 7);  // f2 f3 e2 e3
        *f = __builtin_shufflevector(low, high, 0, 1, 4, 5);
        *e = __builtin_shufflevector(low, high, 2, 3, 6, 7);
    } else if constexpr (W == 8) {
        ql_f32x4 f_low, e_low, f_high, e_high;
        ql_lp1_gather_values<4>(y, &f_low, &e_low);
        ql_lp1_gather_values<4>(y + 4, &f_high, &e_high);
        *f = __builtin_shufflevector(f_low, f_high, 0, 1, 2, 3, 4, 5, 6, 7);
        *e = __builtin_shufflevector(e_low, e_high, 0, 1, 2, 3, 4, 5, 6, 7);
    }
}

// W plain steps of the two side values and, with Both, of the two values
// of g: one vector step for four scalar ones.
template<int W, bool Both>
QL_HOT void ql_lp1_glide_steps_sides(ql_lp1_glide<W>* g, ql_lp1_side_values* side, float* out, ql_f32xn<W>* f,
                                     ql_f32xn<W>* e)
{
    const ql_f32x4 x{side->target[0], side->target[1], g->prewarp_target, g->cutoff_target};
    const ql_f32x4 c{side->coeff[0], side->coeff[1], g->coeff, g->coeff};
    ql_f32x4 y{side->value[0], side->value[1], g->f, g->e};
    ql_f32x4 steps[W];
#pragma GCC unroll 16
    for (int k = 0; k < W; ++k) {
        y = (y - x) * c + x;
        steps[k] = y;
        std::memcpy(out + 2 * k, &y, 2 * sizeof(float));
    }
    side->value[0] = y[0];
    side->value[1] = y[1];
    if constexpr (Both) {
        g->f = y[2];
        g->e = y[3];
        ql_lp1_gather_values<W>(steps, f, e);
    }
}

// The smoothed values of the next group. A value that has stopped moving
// stays on its target.
template<int W> QL_HOT ql_lp1_group_values<W> ql_lp1_glide_values(const ql_lp1_coeffs* c, ql_lp1_glide<W>* g)
{
    ql_lp1_group_values<W> v{ql_splat_xn<W>(g->f), ql_splat_xn<W>(g->e)};
    if (g->prewarp_moving) {
        const float before = g->f;
        bool ends;
        v.f = ql_lp1_glide_stepn<W>(&g->f, g->prewarp_target, g->coeff, g->prewarp_bound, &ends);
        if (ends) {
            ql_f32xn<W> y;
            g->f = ql_lp1_glide_exactn<W>(c, before, g->prewarp_target, &y);
            g->prewarp_moving = g->prewarp_target != g->f;
            v.f = y;
        }
    }
    if (g->cutoff_moving) {
        const float before = g->e;
        bool ends;
        v.e = ql_lp1_glide_stepn<W>(&g->e, g->cutoff_target, g->coeff, g->cutoff_bound, &ends);
        if (ends) {
            ql_f32xn<W> y;
            g->e = ql_lp1_glide_exactn<W>(c, before, g->cutoff_target, &y);
            g->cutoff_moving = g->cutoff_target != g->e;
            v.e = y;
        }
    }
    return v;
}

// The same with the side values' steps of the group written to out (2 W
// floats), for W of 4 or 8. Apart steps each value on its own chain, for the
// first group of a block: the prewarp frequency's target is known long before
// the cutoff's (a square root and a reciprocal later), and in one vector with
// it the tangents would wait for them.
template<int W, bool Apart = false>
QL_HOT ql_lp1_group_values<W> ql_lp1_glide_values(const ql_lp1_coeffs* c, ql_lp1_glide<W>* g, ql_lp1_side_values* side,
                                                  float* out)
{
    if (Apart || !g->prewarp_moving || !g->cutoff_moving) {
        ql_lp1_glide_steps_sides<W, false>(g, side, out, nullptr, nullptr);
        return ql_lp1_glide_values<W>(c, g);
    }
    const float f_before = g->f, e_before = g->e;
    ql_lp1_group_values<W> v;
    ql_lp1_glide_steps_sides<W, true>(g, side, out, &v.f, &v.e);
    const bool f_ends =
        ql_lp1_glide_ends<W>(v.f, v.f - ql_splat_xn<W>(g->prewarp_target), g->prewarp_target, g->prewarp_bound);
    const bool e_ends =
        ql_lp1_glide_ends<W>(v.e, v.e - ql_splat_xn<W>(g->cutoff_target), g->cutoff_target, g->cutoff_bound);
    if (f_ends) {
        ql_f32xn<W> y;
        g->f = ql_lp1_glide_exactn<W>(c, f_before, g->prewarp_target, &y);
        g->prewarp_moving = g->prewarp_target != g->f;
        v.f = y;
    }
    if (e_ends) {
        ql_f32xn<W> y;
        g->e = ql_lp1_glide_exactn<W>(c, e_before, g->cutoff_target, &y);
        g->cutoff_moving = g->cutoff_target != g->e;
        v.e = y;
    }
    return v;
}

// The same values computed one lane at a time, so that the owner can step
// them between the samples of its filter: begin, then step every lane k in
// order, then end. Wide groups need it: computed as a block, a group's
// values and filter steps are too many instructions for the processor to
// overlap the two chains.
template<int W> struct ql_lp1_glide_lanes {
    float f[W], e[W];
    float f_before, e_before;
};

template<int W> QL_HOT void ql_lp1_glide_lanes_begin(const ql_lp1_glide<W>* g, ql_lp1_glide_lanes<W>* l)
{
    l->f_before = g->f;
    l->e_before = g->e;
}

template<int W> QL_HOT void ql_lp1_glide_lane(ql_lp1_glide<W>* g, ql_lp1_glide_lanes<W>* l, size_t k)
{
    if (g->prewarp_moving) {
        g->f = (g->f - g->prewarp_target) * g->coeff + g->prewarp_target;
        l->f[k] = g->f;
    }
    if (g->cutoff_moving) {
        g->e = (g->e - g->cutoff_target) * g->coeff + g->cutoff_target;
        l->e[k] = g->e;
    }
}

// The lanes as a group, checked as ql_lp1_glide_stepn checks them.
template<int W>
QL_HOT ql_f32xn<W> ql_lp1_glide_lanes_value(const ql_lp1_coeffs* c, const float* lanes, float* value, float before,
                                            float x, float bound, bool* moving)
{
    ql_f32xn<W> y;
    std::memcpy(&y, lanes, sizeof y);
    const ql_f32xn<W> d = y - ql_splat_xn<W>(x);
    if (ql_lp1_glide_ends<W>(y, d, x, bound)) {
        ql_f32xn<W> exact;
        *value = ql_lp1_glide_exactn<W>(c, before, x, &exact);
        *moving = x != *value;
        y = exact;
    }
    return y;
}

template<int W>
QL_HOT ql_lp1_group_values<W> ql_lp1_glide_lanes_end(const ql_lp1_coeffs* c, ql_lp1_glide<W>* g,
                                                     const ql_lp1_glide_lanes<W>* l)
{
    ql_lp1_group_values<W> v{ql_splat_xn<W>(g->f), ql_splat_xn<W>(g->e)};
    if (g->prewarp_moving)
        v.f = ql_lp1_glide_lanes_value<W>(c, l->f, &g->f, l->f_before, g->prewarp_target, g->prewarp_bound,
                                          &g->prewarp_moving);
    if (g->cutoff_moving)
        v.e = ql_lp1_glide_lanes_value<W>(c, l->e, &g->e, l->e_before, g->cutoff_target, g->cutoff_bound,
                                          &g->cutoff_moving);
    return v;
}

// The coefficients of a group from its values. A value that stops moving
// within the glide keeps its target, whose tangent or reciprocal is what the
// per-sample update stored when it snapped, so recomputing them for the
// later samples changes no bit; a value that did not move when the glide
// began keeps the stored tangent or reciprocal.
template<int W>
QL_HOT ql_lp1_group_coeffs<W> ql_lp1_glide_coeffs(const ql_lp1_coeffs* c, ql_lp1_glide<W>* g, ql_lp1_group_values<W> v)
{
    if (g->prewarp_glides) {
        const ql_f32xn<W> max_angle = ql_splat_xn<W>(ql_lp1_max_angle);
        const ql_f32xn<W> a = ql_splat_xn<W>(c->pi_over_fs) * v.f;
        // The angle is at most max_angle (NaN takes max_angle).
        if constexpr (W == 4)
            g->t = ql_tan_xn<W, true>(ql_select_xn(a < max_angle, a, max_angle));
        else
            g->t = ql_tan_xn<W, true>(a < max_angle ? a : max_angle);
    }
    if (g->cutoff_glides)
        g->r = ql_rcp_xn<W>(v.e);
    const ql_f32xn<W> d = v.e * g->t + v.f;
    const ql_f32xn<W> k = ql_rcp_xn<W>(d) * v.e;
    g->cx = v.f * k;
    g->cv = g->t * k;
    return ql_lp1_group_coeffs<W>{g->cx, g->cv, g->r};
}

// Leaves c as the per-sample updates of the groups computed leave it.
template<int W> QL_HOT void ql_lp1_glide_end(ql_lp1_coeffs* c, const ql_lp1_glide<W>* g)
{
    c->prewarp_state.value = g->f;
    c->cutoff_state.value = g->e;
    c->tan_prewarp = g->t[W - 1];
    c->cutoff_rcp = g->r[W - 1];
    c->coef_x = g->cx[W - 1];
    c->coef_v = g->cv[W - 1];
}
