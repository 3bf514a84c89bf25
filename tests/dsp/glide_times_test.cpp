// The glide as README states it: after Gain jumps from 0 to 12 dB, measured
// on a DC signal at 48 kHz, the output is 63 % of the way after 5.0 ms,
// within 1 % of the step after 23 ms and within 0.1 dB of the new level
// after 21 ms. Each figure to the precision README gives it; a change of the
// smoothing moves them, and README's "Changes glide" with them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"

namespace {

constexpr double kRate = 48000.0;

// The output of one second of 1.0 after the jump, settled at 0 dB before it.
std::vector<float> stepResponse()
{
    Engine e;
    engineInit(&e);
    engineSetParameter(&e, engineParameterGain, 0.0f);
    engineSetSampleRate(&e, static_cast<float>(kRate));
    engineReset(&e);
    engineSetParameter(&e, engineParameterGain, 12.0f);
    const std::vector<float> in(static_cast<size_t>(kRate), 1.0f);
    std::vector<float> out(in.size());
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    engineProcess(&e, inputs, outputs, in.size());
    return out;
}

// Milliseconds from the jump to the first sample from which on `within`
// holds (to the first sample where `reached` does, for a crossing).
template<class Holds> double msUntilFromThenOn(const std::vector<float>& y, Holds within)
{
    size_t first = y.size();
    while (first > 0 && within(y[first - 1]))
        --first;
    return 1000.0 * static_cast<double>(first) / kRate;
}

template<class Holds> double msUntilFirst(const std::vector<float>& y, Holds reached)
{
    size_t n = 0;
    while (n < y.size() && !reached(y[n]))
        ++n;
    return 1000.0 * static_cast<double>(n) / kRate;
}

TEST(GlideTimes, AGainStepOnDcTakesTheTimesReadmeGives)
{
    const std::vector<float> y = stepResponse();
    // The new level is where the output settles: 12 dB through the
    // single-precision approximations.
    const double from = 1.0, to = y.back(), step = to - from;
    ASSERT_NEAR(to, std::pow(10.0, 12.0 / 20.0), 1e-4);

    const double to63 = msUntilFirst(y, [&](float v) { return v >= from + 0.63 * step; });
    const double within1 = msUntilFromThenOn(y, [&](float v) { return std::fabs(v - to) <= 0.01 * step; });
    const double withinTenthDb =
        msUntilFromThenOn(y, [&](float v) { return std::fabs(20.0 * std::log10(v / to)) <= 0.1; });
    EXPECT_EQ(std::round(to63 * 10.0) / 10.0, 5.0) << to63 << " ms to 63 %";
    EXPECT_EQ(std::round(within1), 23.0) << within1 << " ms to within 1 % of the step";
    EXPECT_EQ(std::round(withinTenthDb), 21.0) << withinTenthDb << " ms to within 0.1 dB";
}

}  // namespace
