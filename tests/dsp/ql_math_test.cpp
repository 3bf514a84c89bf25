// The approximations define the filter coefficients bit for bit, so their
// reference values are checked exactly; their accuracy is checked against
// the platform's math library, which the tests (unlike the DSP) may use.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdint>
#include <limits>

#include "dsp/ql_math.h"
#include "float_bits.h"

namespace {

struct Reference {
    const char* call;
    float (*fn)(float);
    float arg;
    uint32_t bits;
};

TEST(QlMath, ReferenceValuesBitForBit)
{
    const Reference table[] = {
        {"ql_rcp(1)", ql_rcp, 1.0f, 0x3F7FFF35},
        {"ql_rcp(3)", ql_rcp, 3.0f, 0x3EAAAA97},
        {"ql_rcp(0.005)", ql_rcp, 0.005f, 0x4347FFFB},
        {"ql_rcp(0)", ql_rcp, 0.0f, 0x7F800000},
        {"ql_sqrt(1)", ql_sqrt, 1.0f, 0x3F800031},
        {"ql_sqrt(2)", ql_sqrt, 2.0f, 0x3FB504D2},
        {"ql_sqrt(10)", ql_sqrt, 10.0f, 0x404A62C3},
        {"ql_sqrt(0)", ql_sqrt, 0.0f, 0x00000000},
        {"ql_sqrt(-1)", ql_sqrt, -1.0f, 0x00000000},
        {"ql_sqrt(1e-39)", ql_sqrt, 1e-39f, 0x00000000},
        {"ql_pow2(0.5)", ql_pow2, 0.5f, 0x3FB4E8DE},
        {"ql_pow2(1)", ql_pow2, 1.0f, 0x40000000},
        {"ql_pow2(-1)", ql_pow2, -1.0f, 0x3F000000},
        {"ql_pow2(-0)", ql_pow2, -0.0f, 0x3F800000},
        {"ql_pow2(-125.5)", ql_pow2, -125.5f, 0x00B4E8DE},
        {"ql_pow2(-126)", ql_pow2, -126.0f, 0x00000000},
        {"ql_db2lin(0)", ql_db2lin, 0.0f, 0x3F800000},
        {"ql_db2lin(20)", ql_db2lin, 20.0f, 0x411FEB1B},
        {"ql_db2lin(-20)", ql_db2lin, -20.0f, 0x3DCCB6DB},
        {"ql_db2lin(6)", ql_db2lin, 6.0f, 0x3FFF64C0},
        {"ql_sin2pi(0.25)", ql_sin2pi, 0.25f, 0x3F800000},
        {"ql_sin2pi(0.75)", ql_sin2pi, 0.75f, 0xBF800000},
        {"ql_sin2pi(-0.25)", ql_sin2pi, -0.25f, 0xBF800000},
        {"ql_sin2pi(0)", ql_sin2pi, 0.0f, 0x00000000},
        // w = (0.5 + 0.5) - 1 is +0, so the last step returns -p with p = +0:
        // a negative zero, equal to 0.
        {"ql_sin2pi(0.5)", ql_sin2pi, 0.5f, 0x80000000},
        {"ql_sin2pi(0.125)", ql_sin2pi, 0.125f, 0x3F3243F7},
        {"ql_tan(0.1)", ql_tan, 0.1f, 0x3DCC8EBE},
        {"ql_tan(1)", ql_tan, 1.0f, 0x3FC8561C},
        {"ql_tan(1.5676547)", ql_tan, 1.5676547f, 0x439F2CA1},
    };
    for (const Reference& r : table) {
        SCOPED_TRACE(r.call);
        EXPECT_BITS(r.fn(r.arg), r.bits);
    }
}

TEST(QlMath, FloorCases)
{
    const struct {
        float x, floor;
    } table[] = {
        {-0.5f, -1.0f},
        {2.75f, 2.0f},
        {-3.0f, -3.0f},
        {0.5f, 0.0f},
        {0.99999994f, 0.0f},
        {-0.99999994f, -1.0f},
        {-1e-30f, -1.0f},
        {1e-30f, 0.0f},
        {8388607.5f, 8388607.0f},
        {-8388607.5f, -8388608.0f},
        {16777216.0f, 16777216.0f},
        {-1e30f, -1e30f},
        {-2.0f, -2.0f},
        {-2.000001f, -3.0f},
        {123456.7f, 123456.0f},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(describeFloat(c.x));
        EXPECT_IDENTICAL(ql_floor(c.x), c.floor);
    }
    EXPECT_BITS(ql_floor(-0.0f), 0x80000000u);
    EXPECT_BITS(ql_floor(0.0f), 0x00000000u);
}

// Every binade, several mantissas, both signs: the fraction bits are cleared
// exactly where the exponent says, including the range limits of the shift.
TEST(QlMath, FloorEqualsTheExactFloor)
{
    uint32_t state = 1;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t bits = state & 0xFF7FFFFFu;  // finite: no exponent 255
        const float x = ql_from_bits(bits);
        ASSERT_PRED_FORMAT2(floatsIdentical, ql_floor(x), std::floor(x)) << describeFloat(x);
    }
}

// The sine is exact where the fold lands on a quarter turn and within the
// polynomial's error (0.0108 at most) elsewhere, over several periods.
TEST(QlMath, SineFollowsTheSine)
{
    const float quarters[][2] = {{-1.0f, 0.0f}, {-0.75f, 1.0f}, {-0.5f, 0.0f}, {-0.25f, -1.0f},
                                 {0.0f, 0.0f},  {0.25f, 1.0f},  {0.5f, 0.0f},  {0.75f, -1.0f},
                                 {1.0f, 0.0f},  {1.25f, 1.0f},  {2.75f, -1.0f}};
    for (const auto& q : quarters)
        EXPECT_EQ(ql_sin2pi(q[0]), q[1]) << q[0];
    for (int i = -40000; i <= 40000; ++i) {
        const float x = static_cast<float>(i) * 5e-5f;
        ASSERT_NEAR(ql_sin2pi(x), std::sin(2.0 * std::numbers::pi * x), 0.011) << x;
        ASSERT_NEAR(ql_cos2pi(x), std::cos(2.0 * std::numbers::pi * x), 0.011) << x;
    }
}

// Over the low-pass's range of angles, from 20 Hz at 192 kHz (3.27e-4 rad)
// to the clamp, the tangent stays within 0.8 % of the true one (the
// prewarping error behind the response tolerances) and never falls, so a
// rising prewarp frequency never lowers the coefficient. (Closer to 0 the
// rounding of 2d - 1 in the sine makes it coarser in relative terms.)
TEST(QlMath, TangentIsCloseAndRisingOverTheLowPassRange)
{
    EXPECT_EQ(ql_tan(0.0f), 0.0f);
    float previous = 0.0f;
    for (float a = 3.2e-4f; a <= 1.5676547f; a = a * 1.0001f + 1e-7f) {
        const float t = ql_tan(a);
        ASSERT_NEAR(t / std::tan(static_cast<double>(a)), 1.0, 0.008) << a;
        ASSERT_GE(t, previous) << a;
        previous = t;
    }
}

// The reciprocal approaches 1/x from below, within 1.22e-5 (and never more
// than one rounding above), wherever 1/x is a normal number; the seed's
// error repeats in every binade.
TEST(QlMath, ReciprocalWithinItsErrorBound)
{
    for (double x = 1.2e-38; x < 8e37; x *= 1.0007) {
        const float xf = static_cast<float>(x);
        const double e = 1.0 - static_cast<double>(xf) * ql_rcp(xf);
        ASSERT_GE(e, -1.2e-7) << xf;
        ASSERT_LE(e, 1.22e-5) << xf;
    }
}

// The square root within 6e-6 relative over all normal numbers: the range
// scaling below 2^-63 and from 2^65 up must put the exponent back exactly.
TEST(QlMath, SquareRootWithinItsErrorBoundOverAllRanges)
{
    for (double x = 1.18e-38; x < 3.4e38; x *= 1.0007) {
        const float xf = static_cast<float>(x);
        ASSERT_NEAR(ql_sqrt(xf) / std::sqrt(static_cast<double>(xf)), 1.0, 6e-6) << xf;
    }
}

TEST(QlMath, PowerOfTwoExactAtIntegersAndCloseBetween)
{
    for (int i = -125; i <= 127; ++i)
        EXPECT_EQ(ql_pow2(static_cast<float>(i)), std::ldexp(1.0f, i)) << i;
    for (float x = -125.0f; x < 127.0f; x += 0.0137f)
        ASSERT_NEAR(ql_pow2(x) / std::exp2(static_cast<double>(x)), 1.0, 6.2e-4) << x;
    EXPECT_EQ(ql_pow2(-126.5f), 0.0f);
    EXPECT_EQ(ql_pow2(-1000.0f), 0.0f);
}

// Within 6.2e-4 (0.0054 dB) over the gain range.
TEST(QlMath, DecibelsToLinear)
{
    for (float db = -20.0f; db <= 20.0f; db += 0.01f)
        ASSERT_NEAR(ql_db2lin(db) / std::pow(10.0, db / 20.0), 1.0, 6.2e-4) << db;
}

}  // namespace
