#include <gtest/gtest.h>

#include <cstdint>

#include "dsp/ql_one_pole.h"
#include "float_bits.h"

namespace {

ql_one_pole_coeffs smoother(float fs, float thresh)
{
    ql_one_pole_coeffs c{};
    ql_one_pole_set_tau(&c, 0.005f);
    ql_one_pole_set_sticky_thresh(&c, thresh);
    ql_one_pole_set_sample_rate(&c, fs);
    ql_one_pole_reset_coeffs(&c);
    return c;
}

TEST(QlOnePole, FiveMillisecondsIsThirtyOneHertz)
{
    const ql_one_pole_coeffs c = smoother(48000.0f, 0.001f);
    EXPECT_BITS(c.cutoff, 0x41FEA5D6u);
    EXPECT_BITS(c.sticky_thresh, 0x3A83126Fu);
    EXPECT_BITS(c.sticky_thresh_sq, 0x358637BEu);
}

TEST(QlOnePole, CoefficientPerSampleRate)
{
    const struct {
        float fs;
        uint32_t rate_factor, coeff;
    } table[] = {
        {48000.0f, 0x45EEBB7F, 0x3F7EEF79},
        {44100.0f, 0x45DB55DD, 0x3F7ED821},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(r.fs);
        const ql_one_pole_coeffs c = smoother(r.fs, 0.0f);
        EXPECT_BITS(c.rate_factor, r.rate_factor);
        EXPECT_BITS(c.coeff, r.coeff);
    }
    EXPECT_BITS(smoother(96000.0f, 0.0f).coeff, 0x3F7F7739u);
}

TEST(QlOnePole, ResetValueIsAFixedPointOfBothSteps)
{
    const ql_one_pole_coeffs c = smoother(48000.0f, 0.001f);
    for (float x0 : {0.0f, 1.0f, 707.9461f, -3.5f, 19999.0f}) {
        ql_one_pole_state s;
        EXPECT_EQ(ql_one_pole_reset_state(&c, &s, x0), x0);
        EXPECT_IDENTICAL(ql_one_pole_step(&c, &s, x0), x0);
        EXPECT_IDENTICAL(ql_one_pole_step_sticky_rel(&c, &s, x0), x0);
    }
}

// With the threshold 0.001 and a target of 1000 the snap bound is 1.0000001:
// a step that lands within 1.0 of the target snaps onto it, one that lands
// further away does not; the plain step never snaps.
TEST(QlOnePole, StickyStepSnapsWithinTheRelativeBound)
{
    const ql_one_pole_coeffs c = smoother(48000.0f, 0.001f);
    EXPECT_BITS((c.sticky_thresh_sq * 1000.0f) * 1000.0f, 0x3F800001u);

    ql_one_pole_state near{1000.9f};
    EXPECT_EQ(ql_one_pole_step_sticky_rel(&c, &near, 1000.0f), 1000.0f);
    EXPECT_EQ(near.value, 1000.0f);

    ql_one_pole_state below{999.1f};
    EXPECT_EQ(ql_one_pole_step_sticky_rel(&c, &below, 1000.0f), 1000.0f);

    ql_one_pole_state far{1001.2f};
    const float y = ql_one_pole_step_sticky_rel(&c, &far, 1000.0f);
    EXPECT_GT(y, 1001.0f);
    EXPECT_LT(y, 1001.2f);

    ql_one_pole_state plain{1000.9f};
    EXPECT_NE(ql_one_pole_step(&c, &plain, 1000.0f), 1000.0f);
}

// A step that lands exactly on the bound snaps too. From 999.049 toward a
// target of 998.0468 (a cutoff near 999 Hz at 48 kHz) the unsnapped value is
// 999.04486, whose squared distance equals (sticky_thresh_sq * x) * x to the bit.
TEST(QlOnePole, StickyStepSnapsOnTheBoundItself)
{
    const ql_one_pole_coeffs c = smoother(48000.0f, 0.001f);
    const float x = ql_from_bits(0x447982FFu), v = ql_from_bits(0x4479C323u);
    const float unsnapped = (v - x) * c.coeff + x;
    ASSERT_EQ((unsnapped - x) * (unsnapped - x), (c.sticky_thresh_sq * x) * x);
    ql_one_pole_state s{v};
    EXPECT_IDENTICAL(ql_one_pole_step_sticky_rel(&c, &s, x), x);
}

// The plain step glides in geometrically: each step keeps the fraction
// coeff of the remaining distance.
TEST(QlOnePole, PlainStepKeepsTheCoefficientOfTheDistance)
{
    const ql_one_pole_coeffs c = smoother(48000.0f, 0.0f);
    ql_one_pole_state s{0.0f};
    float previous = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        const float y = ql_one_pole_step(&c, &s, 1.0f);
        ASSERT_NEAR(1.0f - y, (1.0f - previous) * c.coeff, 1e-7f) << i;
        previous = y;
    }
}

TEST(QlOnePole, CutoffAboveTheLimitFollowsAtOnce)
{
    ql_one_pole_coeffs c{};
    ql_one_pole_set_tau(&c, 1e-10f);
    ql_one_pole_set_sticky_thresh(&c, 0.0f);
    ql_one_pole_set_sample_rate(&c, 48000.0f);
    ql_one_pole_reset_coeffs(&c);
    ASSERT_GT(c.cutoff, 159154944.0f);
    EXPECT_EQ(c.coeff, 0.0f);
    ql_one_pole_state s{5.0f};
    EXPECT_EQ(ql_one_pole_step(&c, &s, -2.0f), -2.0f);
    EXPECT_EQ(ql_one_pole_step_sticky_rel(&c, &s, 3.0f), 3.0f);
}

}  // namespace
