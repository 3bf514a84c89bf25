// First-order low-pass: wc / (s + wc) through the bilinear transform,
// prewarped at its own frequency, in a two-value state form. The cutoff and the
// prewarp frequency are followed by smoothed copies, and the coefficients are
// recomputed only on samples where a smoothed copy still differs from its target.
#pragma once

#include "dsp/ql_math.h"
#include "dsp/ql_math_x4.h"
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

// The step with explicit coefficients, for a glide computed ahead.
inline float ql_lp1_step_with(float coef_x, float coef_v, float cutoff_rcp, ql_lp1_state* s,
                              float x) {
  const float v = coef_x * (x - s->y_z1) - coef_v * s->v_z1;
  const float y = x - cutoff_rcp * v;
  s->y_z1 = y;
  s->v_z1 = v;
  return y;
}

inline float ql_lp1_step(const ql_lp1_coeffs* c, ql_lp1_state* s, float x) {
  return ql_lp1_step_with(c->coef_x, c->coef_v, c->cutoff_rcp, s, x);
}

inline bool ql_lp1_is_moving(const ql_lp1_coeffs* c) {
  return ql_lp1_prewarp_target(c) != c->prewarp_state.value ||
         c->cutoff != c->cutoff_state.value;
}

// The coefficients of four consecutive samples, one per lane.
struct ql_lp1_coeffs_x4 {
  ql_f32x4 coef_x;
  ql_f32x4 coef_v;
  ql_f32x4 cutoff_rcp;
};

// Four calls of ql_lp1_do_update_coeffs(c, false) at once, leaving c as they
// would and returning the coefficients each left for its sample. The smoothed
// values are stepped one after the other; the tangents and reciprocals of the
// four samples are computed side by side. A value that stops moving within
// the four keeps its target, whose tangent or reciprocal is what the scalar
// update had stored when it snapped, so recomputing them changes no bit.
inline void ql_lp1_do_update_coeffs_x4(ql_lp1_coeffs* c, ql_lp1_coeffs_x4* out) {
  const float g = ql_lp1_prewarp_target(c);
  const bool prewarp_moving = g != c->prewarp_state.value;
  const bool cutoff_moving = c->cutoff != c->cutoff_state.value;
  if (!prewarp_moving && !cutoff_moving) {
    out->coef_x = ql_splat_x4(c->coef_x);
    out->coef_v = ql_splat_x4(c->coef_v);
    out->cutoff_rcp = ql_splat_x4(c->cutoff_rcp);
    return;
  }
  ql_f32x4 f, t, e, r;
  if (prewarp_moving) {
    f = ql_one_pole_step_sticky_rel_x4(&c->smooth, &c->prewarp_state, g);
    const ql_f32x4 a = c->pi_over_fs * f;
    t = ql_tan_x4(ql_select_x4(a < ql_lp1_max_angle, a, ql_splat_x4(ql_lp1_max_angle)));
    c->tan_prewarp = t[3];
  } else {
    f = ql_splat_x4(c->prewarp_state.value);
    t = ql_splat_x4(c->tan_prewarp);
  }
  if (cutoff_moving) {
    e = ql_one_pole_step_sticky_rel_x4(&c->smooth, &c->cutoff_state, c->cutoff);
    r = ql_rcp_x4(e);
    c->cutoff_rcp = r[3];
  } else {
    e = ql_splat_x4(c->cutoff_state.value);
    r = ql_splat_x4(c->cutoff_rcp);
  }
  const ql_f32x4 d = e * t + f;
  const ql_f32x4 k = ql_rcp_x4(d) * e;
  out->coef_x = f * k;
  out->coef_v = t * k;
  out->cutoff_rcp = r;
  c->coef_x = out->coef_x[3];
  c->coef_v = out->coef_v[3];
}
