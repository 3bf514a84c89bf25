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

inline constexpr float ql_ls1_smooth_tau = 0.005f;        // seconds, all three smoothers
inline constexpr float ql_ls1_cutoff_snap = 0.001f;       // relative, low-pass smoother only

inline void ql_ls1_init(ql_ls1_coeffs* c) {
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

inline void ql_ls1_set_sample_rate(ql_ls1_coeffs* c, float fs) {
  ql_lp1_set_sample_rate(&c->lp1, fs);
  ql_gain_set_sample_rate(&c->dry_gain, fs);
  ql_gain_set_sample_rate(&c->lp_gain, fs);
}

// The targets that follow from cutoff and dc_gain; runs at most once per block.
inline void ql_ls1_update_gain_and_cutoff(ql_ls1_coeffs* c) {
  const float r = ql_rcp(ql_sqrt(c->dc_gain));
  c->lp1.cutoff = c->cutoff * r;
  c->lp_gain.gain = c->dc_gain - 1.0f;
  c->changed = 0;
}

inline void ql_ls1_update_prewarp(ql_ls1_coeffs* c) {
  c->lp1.prewarp_freq = (c->cutoff - c->prewarp_freq) * c->prewarp_k + c->prewarp_freq;
}

// Applies the current parameters with no glide and clears the filter memory.
inline void ql_ls1_reset(ql_ls1_coeffs* c, ql_ls1_state* s) {
  ql_ls1_update_prewarp(c);
  ql_ls1_update_gain_and_cutoff(c);
  ql_lp1_reset_coeffs(&c->lp1);
  ql_gain_reset(&c->dry_gain);
  ql_gain_reset(&c->lp_gain);
  ql_lp1_reset_state(&c->lp1, &s->lp1_state);
}

// An unordered comparison counts as a change.
inline void ql_ls1_set_cutoff(ql_ls1_coeffs* c, float cutoff) {
  if (cutoff != c->cutoff) {
    c->cutoff = cutoff;
    c->changed = 1;
  }
}

inline void ql_ls1_set_dc_gain_lin(ql_ls1_coeffs* c, float gain) {
  if (gain != c->dc_gain) {
    c->dc_gain = gain;
    c->changed = 1;
  }
}

// Compared after the conversion: 0 dB on a fresh shelf is no change.
inline void ql_ls1_set_dc_gain_db(ql_ls1_coeffs* c, float db) {
  ql_ls1_set_dc_gain_lin(c, ql_db2lin(db));
}

inline void ql_ls1_update_coeffs_block(ql_ls1_coeffs* c) {
  ql_ls1_update_prewarp(c);
  if (c->changed) ql_ls1_update_gain_and_cutoff(c);
}

// One sample after the low-pass coefficients of the sample are known.
inline float ql_ls1_step_with(ql_ls1_coeffs* c, ql_ls1_state* s, float x, float coef_x,
                              float coef_v, float cutoff_rcp) {
  const float gx = ql_gain_step(&c->dry_gain);
  const float gl = ql_gain_step(&c->lp_gain);
  const float y = ql_lp1_step_with(coef_x, coef_v, cutoff_rcp, &s->lp1_state, x);
  const float dry = x * gx;
  const float low = y * gl;
  return dry + low;
}

inline float ql_ls1_step(ql_ls1_coeffs* c, ql_ls1_state* s, float x) {
  ql_lp1_do_update_coeffs(&c->lp1, false);
  return ql_ls1_step_with(c, s, x, c->lp1.coef_x, c->lp1.coef_v, c->lp1.cutoff_rcp);
}

// Each input sample is read before its output is written: in == out is fine.
inline void ql_ls1_process(ql_ls1_coeffs* c, ql_ls1_state* s, const float* in, float* out,
                           size_t n) {
  ql_ls1_update_coeffs_block(c);
  // The output may alias the records as far as the compiler knows: work on
  // local copies so that the smoothed values and the filter memory stay in
  // registers across the loop.
  ql_ls1_coeffs lc = *c;
  ql_ls1_state ls = *s;
  size_t i = 0;
  // While the low-pass glides, its coefficients are computed four samples
  // side by side, one group of four ahead of the filter: the same bits as
  // ql_ls1_step, and the long tangent chains of the next group overlap the
  // filtering of this one instead of stalling it.
  constexpr size_t group = 4;
  if (n >= group && ql_lp1_is_moving(&lc.lp1)) {
    ql_lp1_coeffs_x4 next;
    ql_lp1_do_update_coeffs_x4(&lc.lp1, &next);
    for (;;) {
      const ql_lp1_coeffs_x4 run = next;
      const bool more = n - i >= 2 * group && ql_lp1_is_moving(&lc.lp1);
      if (more) ql_lp1_do_update_coeffs_x4(&lc.lp1, &next);
      for (size_t j = 0; j < group; ++j)
        out[i + j] = ql_ls1_step_with(&lc, &ls, in[i + j], run.coef_x[j], run.coef_v[j],
                                      run.cutoff_rcp[j]);
      i += group;
      if (!more) break;
    }
  }
  for (; i < n; ++i) out[i] = ql_ls1_step(&lc, &ls, in[i]);
  *c = lc;
  *s = ls;
}
