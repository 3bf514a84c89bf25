// Smoothed gain stage: a target gain followed by a plain one-pole smoother.
#pragma once

#include "dsp/ql_one_pole.h"

struct ql_gain_coeffs {
    ql_one_pole_coeffs smooth;       // plain steps only: sticky_thresh 0
    ql_one_pole_state smooth_state;  // the gain actually applied
    float gain;                      // target linear gain
};

inline void ql_gain_init(ql_gain_coeffs* c, float tau, float gain)
{
    ql_one_pole_set_tau(&c->smooth, tau);
    ql_one_pole_set_sticky_thresh(&c->smooth, 0.0f);
    c->gain = gain;
}

inline void ql_gain_set_sample_rate(ql_gain_coeffs* c, float fs)
{
    ql_one_pole_set_sample_rate(&c->smooth, fs);
}

// The applied gain jumps to the target: no glide.
inline void ql_gain_reset(ql_gain_coeffs* c)
{
    ql_one_pole_reset_coeffs(&c->smooth);
    ql_one_pole_reset_state(&c->smooth, &c->smooth_state, c->gain);
}

// One sample's step toward the target; returns the gain to apply.
inline float ql_gain_step(ql_gain_coeffs* c)
{
    return ql_one_pole_step(&c->smooth, &c->smooth_state, c->gain);
}
