// The four-lane forms must give, in every lane, the bits of the scalar
// function: the glide's coefficients are computed with them.
#include <gtest/gtest.h>

#include <cstdint>

#include "dsp/ql_math.h"
#include "dsp/ql_math_xn.h"
#include "float_bits.h"

namespace {

class Lanes {
public:
    // A finite float from random bits, or from [-range, range] if range > 0.
    float next(float range)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t r = static_cast<uint32_t>(state_ >> 32);
        if (range > 0.0f)
            return (static_cast<float>(r) * (2.0f / 4294967296.0f) - 1.0f) * range;
        return ql_from_bits(r & 0xFF7FFFFFu);
    }

private:
    uint64_t state_ = 42;
};

template<class Scalar, class Vector> void expectLanesMatch(Scalar scalar, Vector vector, ql_f32x4 x)
{
    const ql_f32x4 y = vector(x);
    for (int i = 0; i < 4; ++i)
        ASSERT_PRED_FORMAT2(floatsIdentical, y[i], scalar(x[i])) << "input " << describeFloat(x[i]);
}

TEST(QlMathX4, ReciprocalLanes)
{
    Lanes lanes;
    for (int n = 0; n < 50000; ++n) {
        const float range = n % 2 ? 0.0f : 1e6f;
        expectLanesMatch(ql_rcp, ql_rcp_xn<4>, ql_f32x4{lanes.next(range), lanes.next(range), lanes.next(0.0f), 0.0f});
    }
}

TEST(QlMathX4, FloorLanes)
{
    Lanes lanes;
    for (int n = 0; n < 50000; ++n) {
        const float range = n % 2 ? 0.0f : 100.0f;
        expectLanesMatch(ql_floor, ql_floor_xn<4>,
                         ql_f32x4{lanes.next(range), lanes.next(range), lanes.next(0.0f), -0.0f});
    }
}

TEST(QlMathX4, SineAndCosineLanes)
{
    Lanes lanes;
    for (int n = 0; n < 50000; ++n) {
        const float range = n % 3 == 0 ? 1e7f : 4.0f;
        const ql_f32x4 x{lanes.next(range), lanes.next(range), lanes.next(0.5f), 0.5f};
        expectLanesMatch(ql_sin2pi, ql_sin2pi_xn<4>, x);
        expectLanesMatch(ql_cos2pi, ql_cos2pi_xn<4>, x);
    }
}

// Every 1021st float of the low-pass's angle range, where all four lanes take
// the short path, and mixed groups with an angle outside it, where all four
// take the full reduction.
TEST(QlMathX4, TangentLanesOverTheLowPassRangeAndBeyond)
{
    const uint32_t last = ql_bits(1.5676547f);
    for (uint32_t b = 0; b <= last; b += 4 * 1021) {
        expectLanesMatch(
            ql_tan, ql_tan_xn<4>,
            ql_f32x4{ql_from_bits(b), ql_from_bits(b + 1021), ql_from_bits(b + 2 * 1021), ql_from_bits(b + 3 * 1021)});
    }
    Lanes lanes;
    for (int n = 0; n < 20000; ++n) {
        const float outside = n % 2 ? -lanes.next(1.0f) - 1e-3f : 5.0f + lanes.next(100.0f);
        expectLanesMatch(ql_tan, ql_tan_xn<4>, ql_f32x4{lanes.next(1.5f), outside, lanes.next(1.5f), -0.0f});
    }
}

}  // namespace
