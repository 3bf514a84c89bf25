/*
 * Pins down when a parameter change reaches the shelf's coefficients. A setter stores the new
 * value and raises changed if it compares as different; the next process call, even an empty one,
 * recomputes the coefficients and clears the flag. The gains then glide sample by sample through
 * smoother states that sit in the coefficients, not in the signal state, so the tests read c and
 * discard the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "dsp/ql_ls1.h"
#include "float_bits.h"

namespace {

class Shelf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ql_ls1_init(&c);
        ql_ls1_set_sample_rate(&c, 48000.0f);
        ql_ls1_reset(&c, &s);
    }

    void process(size_t n)
    {
        std::vector<float> ones(n, 1.0f);
        std::vector<float> out(n);
        ql_ls1_process(&c, &s, ones.data(), out.data(), n);
    }

    ql_ls1_coeffs c;
    ql_ls1_state s;
};

// The approximations put the low-pass pole of a 0 dB shelf a little below
// 1000 Hz: 1000 * ql_rcp(ql_sqrt(1)).
TEST_F(Shelf, DefaultsAfterReset)
{
    EXPECT_BITS(c.lp1.cutoff, 0x4479FEDAu);
    EXPECT_EQ(c.lp_gain.gain, 0.0f);
    EXPECT_EQ(c.lp_gain.smooth_state.value, 0.0f);
    EXPECT_EQ(c.dry_gain.smooth_state.value, 1.0f);
    EXPECT_EQ(c.changed, 0);
}

TEST_F(Shelf, GainChangeIsFoldedInAtTheNextBlockAndGlides)
{
    ql_ls1_set_dc_gain_db(&c, 6.0f);
    EXPECT_BITS(c.dc_gain, 0x3FFF64C0u);
    EXPECT_EQ(c.changed, 1);
    EXPECT_BITS(c.lp1.cutoff, 0x4479FEDAu);  // nothing recomputed yet
    process(4);
    EXPECT_EQ(c.changed, 0);
    // 6 dB is G = 1.99526, so the pole moves to 1000 / sqrt(G) = 707.95 Hz and the low-pass gain's
    // target becomes G - 1 = 0.99526. Four samples bring the smoothed gain only to about 0.01645.
    EXPECT_BITS(c.lp1.cutoff, 0x4430FC8Du);
    EXPECT_BITS(c.lp_gain.gain, 0x3F7EC980u);
    EXPECT_BITS(c.lp_gain.smooth_state.value, 0x3C86C640u);
}

TEST_F(Shelf, EmptyBlockStillFoldsThePendingChangeIn)
{
    ql_ls1_set_dc_gain_db(&c, 6.0f);
    process(0);
    EXPECT_EQ(c.changed, 0);
    EXPECT_BITS(c.lp1.cutoff, 0x4430FC8Du);
    EXPECT_BITS(c.lp_gain.gain, 0x3F7EC980u);
    EXPECT_EQ(c.lp_gain.smooth_state.value, 0.0f);  // no sample, no step
}

TEST_F(Shelf, PrewarpFollowsTheCutoffEveryBlock)
{
    ql_ls1_set_cutoff(&c, 3000.0f);
    process(0);
    EXPECT_EQ(c.lp1.prewarp_freq, 3000.0f);
    EXPECT_BITS(c.lp1.cutoff, ql_bits(3000.0f * ql_rcp(ql_sqrt(1.0f))));
}

TEST(ShelfSetters, EqualValuesMarkNoChange)
{
    ql_ls1_coeffs c;
    ql_ls1_init(&c);
    ql_ls1_set_cutoff(&c, 1000.0f);
    ql_ls1_set_dc_gain_db(&c, 0.0f);
    EXPECT_EQ(c.changed, 0);

    ql_ls1_set_dc_gain_db(&c, 6.0f);
    // Clears by hand what a process call would clear, so that a flag raised below can only come
    // from the repeated values. Both gain setters write the same linear field, so 6 dB and its
    // linear equivalent compare equal.
    c.changed = 0;
    ql_ls1_set_dc_gain_db(&c, 6.0f);
    ql_ls1_set_dc_gain_lin(&c, ql_db2lin(6.0f));
    EXPECT_EQ(c.changed, 0);

    ql_ls1_set_cutoff(&c, 1000.5f);
    EXPECT_EQ(c.changed, 1);
}

// A comparison with NaN is unordered and counts as a change.
TEST(ShelfSetters, NanCountsAsAChange)
{
    ql_ls1_coeffs c;
    ql_ls1_init(&c);
    ql_ls1_set_cutoff(&c, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(c.changed, 1);
    c.changed = 0;
    ql_ls1_set_cutoff(&c, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(c.changed, 1);
}

}  // namespace
