// What a user hears when a parameter jumps in the middle of a signal: the
// shelf glides to the new setting instead of stepping. Measured as the
// largest sample-to-sample change of the output, against the same signal
// through the shelf held at the old and at the new setting: while gliding,
// the output moves at most a little faster than the faster of those two
// (17 % at most on these cases), so the bound is 1.25 times it. Switching
// the setting at once, as the same engine does with its smoothers' poles
// forced to 0, steps 3.7 to 300 times as far here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"

namespace {

struct Setting {
    float cutoff;
    float gainDb;
};

struct Jump {
    const char* name;
    Setting from, to;
    float toneHz;  // in the band that the jump changes
};

void PrintTo(const Jump& j, std::ostream* os)
{
    *os << j.name;
}

enum class Smoothing { kOn, kForcedOff };

// A 0.5-amplitude tone, half a second long; the setting changes between two
// blocks at a peak of the tone, after which the host's blocks are 64 samples.
std::vector<float> render(float fs, const Jump& j, Setting from, Setting to, Smoothing smoothing)
{
    const size_t n = static_cast<size_t>(fs / 2.0f);
    const size_t period = static_cast<size_t>(fs / j.toneHz);
    const size_t jump = period / 4 + period * (n / 2 / period);
    std::vector<float> x(n), y(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * j.toneHz * i / fs));

    Engine e;
    engineInit(&e);
    engineSetParameter(&e, 0, from.cutoff);
    engineSetParameter(&e, 1, from.gainDb);
    engineSetSampleRate(&e, fs);
    engineReset(&e);
    if (smoothing == Smoothing::kForcedOff) {
        e.coeffs.lp1.smooth.coeff = 0.0f;
        e.coeffs.dry_gain.smooth.coeff = 0.0f;
        e.coeffs.lp_gain.smooth.coeff = 0.0f;
    }
    auto process = [&](size_t start, size_t count) {
        const float* inputs[] = {x.data() + start};
        float* outputs[] = {y.data() + start};
        engineProcess(&e, inputs, outputs, count);
    };
    process(0, jump);
    engineSetParameter(&e, 0, to.cutoff);
    engineSetParameter(&e, 1, to.gainDb);
    for (size_t start = jump; start < n; start += 64)
        process(start, std::min<size_t>(64, n - start));
    return y;
}

double largestStep(const std::vector<float>& y)
{
    double m = 0.0;
    for (size_t i = 1; i < y.size(); ++i)
        m = std::max(m, std::fabs(static_cast<double>(y[i]) - y[i - 1]));
    return m;
}

class ShelfGlide : public ::testing::TestWithParam<std::tuple<float, Jump>> { };

TEST_P(ShelfGlide, JumpGlidesWithoutAStep)
{
    const float fs = std::get<0>(GetParam());
    const Jump& j = std::get<1>(GetParam());
    const double held = std::max(largestStep(render(fs, j, j.from, j.from, Smoothing::kOn)),
                                 largestStep(render(fs, j, j.to, j.to, Smoothing::kOn)));
    const double bound = 1.25 * held;
    EXPECT_LE(largestStep(render(fs, j, j.from, j.to, Smoothing::kOn)), bound);
    // The measurement sees a step where there is one.
    EXPECT_GT(largestStep(render(fs, j, j.from, j.to, Smoothing::kForcedOff)), 2.0 * bound);
}

const Jump kJumps[] = {
    {"GainUp", {1000.0f, -20.0f}, {1000.0f, 20.0f}, 100.0f},
    {"GainDown", {1000.0f, 20.0f}, {1000.0f, -20.0f}, 100.0f},
    {"CutoffUpBoosted", {20.0f, 20.0f}, {20000.0f, 20.0f}, 1000.0f},
    {"CutoffUpCut", {20.0f, -20.0f}, {20000.0f, -20.0f}, 1000.0f},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<float, Jump>>& info)
{
    return std::string(std::get<1>(info.param).name) + "_" + std::to_string(static_cast<int>(std::get<0>(info.param))) +
           "Hz";
}

INSTANTIATE_TEST_SUITE_P(Jumps, ShelfGlide,
                         ::testing::Combine(::testing::Values(44100.0f, 48000.0f, 96000.0f, 192000.0f),
                                            ::testing::ValuesIn(kJumps)),
                         caseName);

}  // namespace
