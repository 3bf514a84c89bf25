// First-order low-pass: wc / (s + wc) through the bilinear transform,
// prewarped at its own frequency, in a two-value state form. The cutoff and the
// prewarp frequency are followed by smoothed copies, and the coefficients are
// recomputed only on samples where a smoothed copy still differs from its target.
#pragma once

#include "dsp/ql_math.h"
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

inline void ql_lp1_set_sample_rate(ql_lp1_coeffs* c, float fs) {
  ql_one_pole_set_sample_rate(&c->smooth, fs);
  c->pi_over_fs = ql_pi / fs;
}

inline float ql_lp1_prewarp_target(const ql_lp1_coeffs* c) {
  return (c->cutoff - c->prewarp_freq) * c->prewarp_k + c->prewarp_freq;
}

inline void ql_lp1_do_update_coeffs(ql_lp1_coeffs* c, bool force) {
  const float g = ql_lp1_prewarp_target(c);
  const bool prewarp_moving = force || g != c->prewarp_state.value;
  const bool cutoff_moving = force || c->cutoff != c->cutoff_state.value;
  if (!prewarp_moving && !cutoff_moving) return;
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
inline void ql_lp1_reset_coeffs(ql_lp1_coeffs* c) {
  ql_one_pole_reset_coeffs(&c->smooth);
  ql_one_pole_reset_state(&c->smooth, &c->cutoff_state, c->cutoff);
  ql_one_pole_reset_state(&c->smooth, &c->prewarp_state, ql_lp1_prewarp_target(c));
  ql_lp1_do_update_coeffs(c, true);
}

inline void ql_lp1_reset_state(const ql_lp1_coeffs*, ql_lp1_state* s) {
  s->y_z1 = 0.0f;
  s->v_z1 = 0.0f;
}

inline float ql_lp1_step(const ql_lp1_coeffs* c, ql_lp1_state* s, float x) {
  const float v = c->coef_x * (x - s->y_z1) - c->coef_v * s->v_z1;
  const float y = x - c->cutoff_rcp * v;
  s->y_z1 = y;
  s->v_z1 = v;
  return y;
}
