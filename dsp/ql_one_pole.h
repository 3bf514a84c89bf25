// One-pole smoother: glides a value toward its target, one step per sample,
// so that a parameter change reaches the filter as a ramp instead of a jump.
// One coefficient record can drive any number of states.
#pragma once

#include "dsp/ql_math.h"

struct ql_one_pole_coeffs {
    float rate_factor;       // fs / (2 pi), from ql_one_pole_set_sample_rate
    float coeff;             // weight of the previous value, 0 <= coeff < 1
    float sticky_thresh_sq;  // sticky_thresh squared
    float cutoff;            // Hz, from ql_one_pole_set_tau
    float sticky_thresh;     // relative snap threshold, 0 = no snap
};

struct ql_one_pole_state {
    float value;  // the current smoothed value
};

// Above this cutoff (a time constant below about 1 ns) the smoother follows at once.
inline constexpr float ql_one_pole_max_cutoff = 159154944.0f;
static_assert(ql_bits(ql_one_pole_max_cutoff) == 0x4D17C830u);

inline void ql_one_pole_set_tau(ql_one_pole_coeffs* c, float tau)
{
    c->cutoff = ql_inv_2pi * ql_rcp(tau);
}

inline void ql_one_pole_set_sticky_thresh(ql_one_pole_coeffs* c, float thresh)
{
    c->sticky_thresh = thresh;
}

inline void ql_one_pole_set_sample_rate(ql_one_pole_coeffs* c, float fs)
{
    c->rate_factor = fs * ql_inv_2pi;
}

// Backward-Euler pole fs / (fs + 2 pi fc).
inline void ql_one_pole_reset_coeffs(ql_one_pole_coeffs* c)
{
    if (c->cutoff > ql_one_pole_max_cutoff) {
        c->coeff = 0.0f;
    } else {
        const float s = c->cutoff + c->rate_factor;
        c->coeff = ql_rcp(s) * c->rate_factor;
    }
    c->sticky_thresh_sq = c->sticky_thresh * c->sticky_thresh;
}

inline float ql_one_pole_reset_state(const ql_one_pole_coeffs*, ql_one_pole_state* s, float x0)
{
    s->value = x0;
    return x0;
}

inline float ql_one_pole_step(const ql_one_pole_coeffs* c, ql_one_pole_state* s, float x)
{
    const float y = (s->value - x) * c->coeff + x;
    s->value = y;
    return y;
}

// As ql_one_pole_step, but snaps onto the target once within sticky_thresh of
// it relative to the target's magnitude, so that the glide ends exactly.
// An unordered comparison (NaN) keeps the unsnapped value.
inline float ql_one_pole_step_sticky_rel(const ql_one_pole_coeffs* c, ql_one_pole_state* s, float x)
{
    float y = (s->value - x) * c->coeff + x;
    const float d = y - x;
    if (d * d <= (c->sticky_thresh_sq * x) * x)
        y = x;
    s->value = y;
    return y;
}
