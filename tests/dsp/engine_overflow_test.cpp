// How large one finite input sample must be to spoil its block: the filter
// memory holds the cutoff times the input, so the threshold falls as the
// cutoff rises. Measured at 48 kHz over cutoffs and gains, for a sample that
// other samples follow in its block; the README's figures.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/denormal_mode.h"
#include "engine/engine.h"
#include "float_bits.h"

namespace {

// One block of 64 samples, silent but for `sample` at index 5, through a
// shelf settled on the values; true when any output is not finite.
bool spoilsItsBlock(float cutoff, float gainDb, float sample)
{
    Engine e;
    engineInit(&e);
    engineSetParameter(&e, 0, cutoff);
    engineSetParameter(&e, 1, gainDb);
    engineSetSampleRate(&e, 48000.0f);
    engineReset(&e);
    float in[64] = {}, out[64];
    in[5] = sample;
    const float* inputs[] = {in};
    float* outputs[] = {out};
    const DenormalMode mode = denormalModeEnter();
    engineProcess(&e, inputs, outputs, 64);
    denormalModeLeave(mode);
    for (float y : out)
        if (!std::isfinite(y))
            return true;
    return false;
}

// The smallest positive sample that spoils the block (the filter is odd:
// its negative spoils it too), by bisection over the float bit patterns.
float threshold(float cutoff, float gainDb)
{
    uint32_t fine = ql_bits(1.0f), spoils = ql_bits(FLT_MAX);
    EXPECT_TRUE(spoilsItsBlock(cutoff, gainDb, FLT_MAX));
    while (spoils - fine > 1) {
        const uint32_t middle = fine + (spoils - fine) / 2;
        if (spoilsItsBlock(cutoff, gainDb, ql_from_bits(middle)))
            spoils = middle;
        else
            fine = middle;
    }
    return ql_from_bits(spoils);
}

TEST(EngineOverflow, OneFiniteSampleSpoilsItsBlockFromTheDocumentedSize)
{
    float smallest = FLT_MAX, largest = 0, smallestCutoff = 0, smallestGain = 0;
    for (double c = 20.0; c <= 20000.0 * 1.0000001; c *= 1.05)
        for (int g = -20; g <= 20; g += 5) {
            const float t = threshold(static_cast<float>(c), static_cast<float>(g));
            if (t < smallest)
                smallest = t, smallestCutoff = static_cast<float>(c), smallestGain = static_cast<float>(g);
            largest = std::max(largest, t);
        }
    EXPECT_NEAR(smallest, 2.4e34f, 0.03 * 2.4e34) << "at " << smallestCutoff << " Hz, " << smallestGain << " dB";
    EXPECT_NEAR(smallestCutoff, 13000.0f, 1000.0f);
    EXPECT_EQ(smallestGain, -20.0f);
    EXPECT_NEAR(threshold(20000.0f, -20.0f), 3.8e34f, 0.03 * 3.8e34);
    EXPECT_NEAR(largest, 5.4e37f, 0.03 * 5.4e37);
    EXPECT_EQ(largest, threshold(20.0f, 20.0f));
}

// Memory that a huge but finite block leaves, still in range for the next
// block, is kept: the silence after the block rings on exactly as if both
// blocks were one. Only spoilt memory is cleared (EngineTest has those cases).
TEST(EngineOverflow, HugeButValidMemoryRingsOnIntoTheNextBlock)
{
    const struct {
        float cutoff, gainDb, rate, level;
    } cases[] = {{20000, 20, 48000, 1e28f},
                 {20000, -20, 48000, 1e28f},
                 {13000, 20, 44100, 1e28f},
                 {20, 20, 48000, 1e30f},
                 {1000, 12, 96000, 1e29f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoff << " Hz, " << c.gainDb << " dB at " << c.rate << " Hz, level "
                                        << c.level);
        constexpr size_t n = 64;
        float in[2 * n] = {}, split[2 * n], whole[2 * n];
        for (size_t i = 0; i < n; ++i)
            in[i] = i % 2 ? -c.level : c.level;
        Engine a, b;
        for (Engine* e : {&a, &b}) {
            engineInit(e);
            engineSetParameter(e, 0, c.cutoff);
            engineSetParameter(e, 1, c.gainDb);
            engineSetSampleRate(e, c.rate);
            engineReset(e);
        }
        const DenormalMode mode = denormalModeEnter();
        for (size_t at : {size_t{0}, n}) {
            const float* inputs[] = {in + at};
            float* outputs[] = {split + at};
            engineProcess(&a, inputs, outputs, n);
        }
        const float* inputs[] = {in};
        float* outputs[] = {whole};
        engineProcess(&b, inputs, outputs, 2 * n);
        denormalModeLeave(mode);
        for (size_t i = 0; i < 2 * n; ++i)
            ASSERT_EQ(ql_bits(split[i]), ql_bits(whole[i])) << "sample " << i << ": " << split[i] << ", " << whole[i];
        EXPECT_TRUE(std::isfinite(whole[n]) && whole[n] != 0.0f) << "the silence does not ring";
    }
}

}  // namespace
