/*
 * Checks the one-pole low-pass on its own, mostly bit for bit: its coefficients after a reset, its
 * first outputs, the length of a glide and the clamp on the prewarp frequency. The fixture holds
 * one coefficient record and one filter memory; reset() settles them on given frequencies, and a
 * test then writes new targets into the record and steps on. The parameterized part runs the same
 * glide twice from copies of one record, once sample by sample and once ahead in groups of four,
 * and compares coefficients and final records.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "dsp/ql_lp1.h"
#include "float_bits.h"

namespace {

// The low-pass as the shelf configures it, at 1000 Hz prewarped at 1000 Hz.
class LowPass : public ::testing::Test {
protected:
    void SetUp() override { reset(48000.0f, 1000.0f, 1000.0f); }

    // Targets and smoothing go in first, then the rate, and only then the resets, which put the
    // smoothed values on the targets and derive the coefficients. A later write to cutoff or
    // prewarp_freq therefore starts a glide. With prewarp_k at 0 the two frequencies can be moved
    // separately.
    void reset(float fs, float cutoff, float prewarp_freq)
    {
        c = ql_lp1_coeffs{};
        ql_one_pole_set_tau(&c.smooth, 0.005f);
        ql_one_pole_set_sticky_thresh(&c.smooth, 0.001f);
        c.cutoff = cutoff;
        c.prewarp_k = 0.0f;
        c.prewarp_freq = prewarp_freq;
        ql_lp1_set_sample_rate(&c, fs);
        ql_lp1_reset_coeffs(&c);
        ql_lp1_reset_state(&c, &s);
    }

    // The coefficients move on before the sample is filtered, so the first sample after a change
    // already uses the first glided value.
    float step(float x)
    {
        ql_lp1_do_update_coeffs(&c, false);
        return ql_lp1_step(&c, &s, x);
    }

    ql_lp1_coeffs c;
    ql_lp1_state s;
};

TEST_F(LowPass, CoefficientsAfterReset)
{
    EXPECT_BITS(c.pi_over_fs, 0x3889421Fu);
    EXPECT_BITS(c.tan_prewarp, 0x3D85CCECu);
    EXPECT_BITS(c.coef_x, 0x446AAAF7u);
    EXPECT_BITS(c.coef_v, 0x3D7B3079u);
    EXPECT_BITS(c.cutoff_rcp, 0x3A83120Du);
    EXPECT_EQ(c.cutoff_state.value, 1000.0f);
    EXPECT_EQ(c.prewarp_state.value, 1000.0f);
}

TEST_F(LowPass, UnitStep)
{
    const uint32_t expected[] = {0x3D7B3EF0, 0x3E34B72C, 0x3E8E1416, 0x3EBB746E};
    for (uint32_t bits : expected)
        EXPECT_BITS(step(1.0f), bits);
}

// 1000 to 2000 Hz at 48 kHz: the smoothed values glide for exactly 1492
// samples, snap onto their targets together, and the coefficients stay
// fixed from then on.
TEST_F(LowPass, GlideEndsExactlyAfter1492Samples)
{
    c.cutoff = 2000.0f;
    c.prewarp_freq = 2000.0f;
    // Each update closes the same share of the remaining distance, about 0.00415845: 1000 Hz away
    // gives 1004.158, then 995.842 Hz away gives 4.141 more, 1008.300.
    const float first[] = {1004.15845f, 1008.2996f, 1012.4235f};
    for (float e : first) {
        step(1.0f);
        EXPECT_EQ(c.cutoff_state.value, e);
    }
    // Three updates are done and this loop adds 1488, so 1491 have run at the check below. About
    // 2.003 Hz then remain, just over 0.001 of the 2000 Hz target; the next update leaves about
    // 1.995 Hz, which is under it, and the values snap.
    for (int i = 3; i < 1491; ++i)
        step(1.0f);
    EXPECT_FALSE(c.cutoff_state.value == 2000.0f && c.prewarp_state.value == 2000.0f);
    step(1.0f);
    EXPECT_EQ(c.cutoff_state.value, 2000.0f);
    EXPECT_EQ(c.prewarp_state.value, 2000.0f);
    const ql_lp1_coeffs settled = c;
    for (int i = 0; i < 100; ++i)
        step(1.0f);
    EXPECT_EQ(std::memcmp(&settled, &c, sizeof c), 0);
}

TEST_F(LowPass, PrewarpAtOrAbove0499FsIsClamped)
{
    // At 48 kHz the limit is 0.499 * 48000 = 23952 Hz. The limit itself, half the rate (where the
    // tangent has its pole) and a frequency beyond it must all give the same bits.
    for (float f : {23952.0f, 24000.0f, 30000.0f}) {
        SCOPED_TRACE(f);
        reset(48000.0f, 1000.0f, f);
        EXPECT_BITS(c.tan_prewarp, 0x439F2CA1u);
    }
}

// A glide computed ahead, four samples side by side, against the per-sample
// update: the coefficients of every sample and the record after the glide,
// bit for bit.
struct GlideCase {
    const char* name;
    float cutoff_from, prewarp_from, cutoff_to, prewarp_to;
    int samples_before;  // per-sample updates before the glide is taken over
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const GlideCase& r, std::ostream* os)
{
    *os << r.name;
}

// LowPass already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LowPassGlide : public LowPass, public ::testing::WithParamInterface<GlideCase> { };

TEST_P(LowPassGlide, EqualsPerSampleUpdates)
{
    const GlideCase& r = GetParam();
    reset(48000.0f, r.cutoff_from, r.prewarp_from);
    c.cutoff = r.cutoff_to;
    c.prewarp_freq = r.prewarp_to;
    for (int i = 0; i < r.samples_before; ++i)
        ql_lp1_do_update_coeffs(&c, false);

    ql_lp1_coeffs per_sample = c;
    ql_lp1_coeffs ahead = c;
    ql_lp1_glide<4> glide;
    ql_lp1_glide_begin<4>(&ahead, &glide);
    int groups = 0;
    // The snap may fall inside the last group. With 11 updates left it comes on the third sample
    // of the third group, and the fourth sample must then match the settled per-sample
    // coefficients.
    while (ql_lp1_glide_moving<4>(&glide)) {
        // The limit turns a glide that never settles into a failure instead of an endless loop.
        ASSERT_LT(++groups, 2000);
        const ql_lp1_group_coeffs<4> g = ql_lp1_glide_coeffs<4>(&ahead, &glide, ql_lp1_glide_values<4>(&ahead, &glide));
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(::testing::Message() << "group " << groups << " sample " << j);
            ql_lp1_do_update_coeffs(&per_sample, false);
            EXPECT_IDENTICAL(g.coef_x[j], per_sample.coef_x);
            EXPECT_IDENTICAL(g.coef_v[j], per_sample.coef_v);
            EXPECT_IDENTICAL(g.cutoff_rcp[j], per_sample.cutoff_rcp);
        }
    }
    // The group glide keeps its progress in its own structure, so the record can be compared only
    // after this call has ended the glide.
    ql_lp1_glide_end<4>(&ahead, &glide);
    EXPECT_EQ(std::memcmp(&ahead, &per_sample, sizeof ahead), 0);
    EXPECT_FALSE(ql_lp1_is_moving(&ahead));
}

std::string glideName(const ::testing::TestParamInfo<GlideCase>& p)
{
    return p.param.name;
}

// 1000 to 2000 Hz snaps after 1492 samples: in the middle of a group after
// 1481 updates, on its last sample after 1488.
INSTANTIATE_TEST_SUITE_P(Glides, LowPassGlide,
                         ::testing::Values(GlideCase{"BothMove", 1000, 1000, 2000, 2000, 0},
                                           GlideCase{"OnlyTheCutoffMoves", 1000, 1000, 5000, 1000, 0},
                                           GlideCase{"OnlyThePrewarpMoves", 1000, 1000, 1000, 300, 0},
                                           GlideCase{"AcrossTheWholeRange", 20, 20, 20000, 20000, 0},
                                           GlideCase{"SnapsWithinAGroup", 1000, 1000, 2000, 2000, 1481},
                                           GlideCase{"SnapsOnTheLastSampleOfAGroup", 1000, 1000, 2000, 2000, 1488},
                                           GlideCase{"PrewarpSnapsFirst", 1000, 1000, 1000.5f, 1001.5f, 0},
                                           GlideCase{"CutoffSnapsAtOnce", 1000, 1000, 1000.9f, 3000, 0},
                                           GlideCase{"StartsAtTheClamp", 1000, 30000, 2000, 10000, 0}),
                         glideName);

}  // namespace
