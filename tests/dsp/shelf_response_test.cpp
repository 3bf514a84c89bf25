// What a user hears from a settled shelf: its magnitude response, measured
// from the impulse response through the engine and a DFT evaluated at the
// frequencies of interest, over cutoffs, gains and sample rates.
//
// Tolerances, from the approximations the coefficients are built with:
// - DC: the low-pass's state form has gain 1 at DC whatever its coefficients
//   (its internal value settles at 0), so the shelf's DC gain is
//   ql_db2lin(dB), within 6.2e-4 (0.0054 dB) of 10^(dB/20). 0.007 dB.
// - Nyquist: the bilinear transform puts a zero of the low-pass there. The
//   two reciprocals of the coefficients (ql_rcp, at most 1.22e-5 low each)
//   leave a residue of at most |G - 1| * 2.44e-5 / (2 a) with
//   a = f / (e t + f) >= 0.04 on this grid: under 0.004 dB. 0.01 dB.
// - Cutoff: sqrt(G) exactly in exact arithmetic. Three errors shift the
//   low-pass in frequency; at the cutoff the shelf's magnitude changes by
//   |G - 1| / (G + 1) neper per unit of relative shift:
//   * the tangent of the prewarping, within 0.8 % of the true one;
//   * the two reciprocals, which perturb 1 - coef_x * cutoff_rcp, a number
//     as small as pi * wp / fs for a low pole wp = cutoff / sqrt(G): a
//     relative shift of up to 2.44e-5 * fs / (pi * wp), large only for
//     low cutoffs at high rates (0.16 for 20 Hz, +20 dB, 192 kHz);
//   * ql_db2lin's 6.2e-4 in G itself (0.0054 dB in sqrt(G) and in wp).
//   The bound below adds them up, plus 0.005 dB for the measurement.
// - Between DC and Nyquist the first-order shelf moves monotonically from G
//   to 1; checked at 16 frequencies with 0.001 dB of slack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <complex>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"

namespace {

constexpr double kNeperToDb = 8.685889638065035;  // 20 / ln 10

std::vector<float> impulseResponse(float fs, float cutoff, float gainDb)
{
    Engine e;
    engineInit(&e);
    engineSetParameter(&e, 0, cutoff);
    engineSetParameter(&e, 1, gainDb);
    engineSetSampleRate(&e, fs);
    engineReset(&e);
    constexpr size_t kBlock = 4096;
    constexpr size_t kMaxLength = size_t{1} << 18;
    std::vector<float> h;
    std::vector<float> in(kBlock, 0.0f);
    in[0] = 1.0f;
    while (h.size() < kMaxLength) {
        const size_t start = h.size();
        h.resize(start + kBlock);
        const float* inputs[] = {in.data()};
        float* outputs[] = {h.data() + start};
        engineProcess(&e, inputs, outputs, kBlock);
        in[0] = 0.0f;
        float peak = 0.0f;
        for (size_t i = start; i < h.size(); ++i)
            peak = std::max(peak, std::fabs(h[i]));
        if (start > 0 && peak < 1e-10f)
            break;  // the rest is below the float noise of the sum
    }
    return h;
}

// |H(f)| from the impulse response, with a renormalized rotating phasor.
double magnitude(const std::vector<float>& h, double f, double fs)
{
    const std::complex<double> rotation = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    std::complex<double> phasor = 1.0;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n) {
        sum += static_cast<double>(h[n]) * phasor;
        phasor *= rotation;
        if ((n & 255) == 255)
            phasor /= std::abs(phasor);
    }
    return std::abs(sum);
}

double db(double x)
{
    return 20.0 * std::log10(x);
}

using ResponseCase = std::tuple<float, float, float>;  // fs, cutoff, dB

class ShelfResponse : public ::testing::TestWithParam<ResponseCase> { };

TEST_P(ShelfResponse, MatchesTheLowShelf)
{
    const auto [fs, cutoff, gainDb] = GetParam();
    const std::vector<float> h = impulseResponse(fs, cutoff, gainDb);
    const double g = std::pow(10.0, gainDb / 20.0);

    EXPECT_NEAR(db(magnitude(h, 0.0, fs)), gainDb, 0.007) << "at DC";
    EXPECT_NEAR(db(magnitude(h, fs / 2.0, fs)), 0.0, 0.01) << "at Nyquist";

    const double slope = std::fabs(g - 1.0) / (g + 1.0);
    const double pole = cutoff / std::sqrt(g);
    const double shift = 0.008 + 2.44e-5 * fs / (std::numbers::pi * pole) + 6.2e-4;
    const double cutoffTolerance = kNeperToDb * slope * shift + 0.0054 + 0.005;
    EXPECT_NEAR(db(magnitude(h, cutoff, fs)), gainDb / 2.0, cutoffTolerance) << "at the cutoff";

    // Monotonic from G at DC to 1 at Nyquist.
    double previous = db(magnitude(h, 0.0, fs));
    for (int k = 0; k <= 15; ++k) {
        const double f = 5.0 * std::pow(0.5 * fs / 5.0, k / 15.0);
        const double m = db(magnitude(h, f, fs));
        if (gainDb > 0.0)
            EXPECT_LE(m, previous + 0.001) << f << " Hz";
        else
            EXPECT_GE(m, previous - 0.001) << f << " Hz";
        previous = m;
    }
}

std::string caseName(const ::testing::TestParamInfo<ResponseCase>& info)
{
    const float fs = std::get<0>(info.param);
    const float cutoff = std::get<1>(info.param);
    const float gainDb = std::get<2>(info.param);
    return std::to_string(static_cast<int>(fs)) + "Hz_cutoff" + std::to_string(static_cast<int>(cutoff)) +
           (gainDb < 0 ? "_minus" : "_plus") + std::to_string(static_cast<int>(std::fabs(gainDb))) + "dB";
}

INSTANTIATE_TEST_SUITE_P(Grid, ShelfResponse,
                         ::testing::Combine(::testing::Values(44100.0f, 48000.0f, 96000.0f, 192000.0f),
                                            ::testing::Values(20.0f, 100.0f, 1000.0f, 5000.0f, 20000.0f),
                                            ::testing::Values(-20.0f, -6.0f, 6.0f, 20.0f)),
                         caseName);

}  // namespace

namespace {

// The settled shelf's response at f from the engine's own coefficients, in
// double precision: the low-pass step v = cx (x - y[-1]) - cv v[-1],
// y = x - r v gives Y/X = 1 - r cx (1 - 1/z) / (1 + (cv - r cx) / z), and the
// shelf adds the dry path. Within 0.005 dB of the response measured from the
// impulse response (checked below), and fast enough for a dense grid.
double settledDb(float fs, float cutoff, float gainDb, double f)
{
    Engine e;
    engineInit(&e);
    engineSetParameter(&e, 0, cutoff);
    engineSetParameter(&e, 1, gainDb);
    engineSetSampleRate(&e, fs);
    engineReset(&e);
    const ql_lp1_coeffs& lp = e.coeffs.lp1;
    const double cx = lp.coef_x, cv = lp.coef_v, r = lp.cutoff_rcp;
    const std::complex<double> zInverse = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    const std::complex<double> low = 1.0 - r * cx * (1.0 - zInverse) / (1.0 + (cv - r * cx) * zInverse);
    return db(std::abs(static_cast<double>(e.coeffs.dry_gain.gain) + static_cast<double>(e.coeffs.lp_gain.gain) * low));
}

// How far the gain at the cutoff lies from half the gain in dB, the worst
// over gains from -20 to +20 dB in steps of 1 dB and cutoffs 1 % apart from
// 20 Hz, up to 20 kHz or 0.49 times the rate, in three bands of cutoffs. The
// error comes from the single-precision approximations the coefficients are
// built with (the reciprocals above all, when the low-pass pole lies far
// below the rate), and it jumps about from one cutoff to the next: a finer
// grid finds a little more. The table of docs/accuracy.md; each figure is the measured
// one rounded up to 0.01 dB.
struct HalfGainRow {
    float fs;
    double below100Hz, below1kHz, upTo20kHz;  // dB
};

constexpr HalfGainRow halfGainTable[] = {
    {8000, 0.02, 0.06, 0.06},   {11025, 0.02, 0.06, 0.06},  {16000, 0.03, 0.06, 0.06},  {22050, 0.05, 0.05, 0.06},
    {32000, 0.07, 0.04, 0.06},  {44100, 0.09, 0.03, 0.06},  {48000, 0.10, 0.03, 0.06},  {88200, 0.18, 0.04, 0.06},
    {96000, 0.20, 0.04, 0.06},  {176400, 0.36, 0.08, 0.06}, {192000, 0.39, 0.09, 0.06}, {352800, 0.70, 0.16, 0.05},
    {384000, 0.75, 0.17, 0.05}, {705600, 1.32, 0.31, 0.04}, {768000, 1.43, 0.34, 0.04},
};

TEST(ShelfHalfGain, ErrorAtTheCutoffPerRateIsTheDocumentedOne)
{
    for (const HalfGainRow& row : halfGainTable) {
        SCOPED_TRACE(testing::Message() << row.fs << " Hz");
        double worst[3] = {0, 0, 0};
        float worstCutoff = 0, worstGain = 0;
        double worstError = 0;
        for (double c = 20.0; c <= 20000.0 * 1.0000001; c *= 1.01) {
            const float cutoff = static_cast<float>(c);
            if (cutoff > 0.49f * row.fs)
                break;
            const int band = cutoff < 100.0f ? 0 : cutoff < 1000.0f ? 1 : 2;
            for (int g = -20; g <= 20; ++g) {
                const float gainDb = static_cast<float>(g);
                const double error = std::fabs(settledDb(row.fs, cutoff, gainDb, cutoff) - gainDb / 2.0);
                worst[band] = std::max(worst[band], error);
                if (error > worstError)
                    worstError = error, worstCutoff = cutoff, worstGain = gainDb;
            }
        }
        const double documented[3] = {row.below100Hz, row.below1kHz, row.upTo20kHz};
        const char* bands[3] = {"20 to 100 Hz", "100 Hz to 1 kHz", "1 kHz up"};
        for (int band = 0; band < 3; ++band) {
            EXPECT_LE(worst[band], documented[band]) << bands[band];
            EXPECT_GT(worst[band], documented[band] - 0.01) << bands[band] << ": the table says more than measured";
        }
        // The same figure from the impulse response, as a host hears it.
        const std::vector<float> h = impulseResponse(row.fs, worstCutoff, worstGain);
        EXPECT_NEAR(std::fabs(db(magnitude(h, worstCutoff, row.fs)) - worstGain / 2.0), worstError, 0.005)
            << worstCutoff << " Hz, " << worstGain << " dB";
    }
}

}  // namespace
