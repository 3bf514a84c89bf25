// One bad input sample (NaN, an infinity, or one that overflows the filter)
// spoils only the block it arrives in: from the next block on, finite input
// gives finite output again, without setActive.
#include <cfloat>
#include <cmath>
#include <limits>

#include "tests/processor/processor_under_test.h"

namespace proc {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr int32_t blockSize = 64;

enum class Spread {
    oneAmongNoise,
    wholeBlock,   // every sample of the block
    alternating,  // the whole block, +sample and -sample in turn
};

struct BadSample {
    const char* what;
    float sample;
    double gainDb;
    Spread spread;
    double cutoffNormalized = 0.0;  // 20 Hz, where the filter memory decays slowly
    double sampleRate = 48000;
    // Cutoff changes sent with the bad block and with the block after it; none when negative.
    double cutoffWithBad = -1;
    double cutoffAfter = -1;
};

const BadSample badSamples[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN(), 0, Spread::oneAmongNoise},
    {"+Inf", inf, 0, Spread::oneAmongNoise},
    {"-Inf", -inf, 0, Spread::oneAmongNoise},
    {"FLT_MAX at 0 dB", FLT_MAX, 0, Spread::oneAmongNoise},
    {"1e38 at +6 dB", 1e38f, 6, Spread::oneAmongNoise},
    // The memory stays finite here, but so large that 10 times it overflows.
    {"a block of 4e37 at +20 dB", 4e37f, 20, Spread::wholeBlock},
    // At 20 kHz and -20 dB the second low-pass memory swings to about -6e37
    // while the first stays small: both must be looked at.
    {"a block of +-1e33 at 20 kHz, -20 dB", 1e33f, -20, Spread::alternating, 1.0},
    // At 8 kHz and -0.86 dB, the Cutoff raised from 20 Hz to 545 Hz with the
    // block: the first memory follows the samples to about 1.3e36, far under
    // FLT_MAX, the second stays small; then Cutoff 173 Hz, where the first
    // step multiplies the first memory by about 460 and overflows.
    {"a block of 1.3e36 at 8 kHz, Cutoff 20 Hz to 545 Hz, then 173 Hz", 1.3e36f, -0.86, Spread::wholeBlock, 0.0, 8000,
     0.4784, 0.3125},
};

// The bad block's processor against one that got silence instead: silence
// leaves the filter memory at zero, which is where the bad block's is put
// back, so from the next block on both give the same, finite, output.
TEST(ProcessorBadSamples, SpoilOnlyTheBlockTheyArriveIn)
{
    for (const BadSample& bad : badSamples) {
        SCOPED_TRACE(bad.what);
        ProcessorUnderTest spoilt, clean;
        spoilt.activate(bad.sampleRate);
        clean.activate(bad.sampleRate);
        // The first block is long enough for the glide to end.
        for (ProcessorUnderTest* p : {&spoilt, &clean}) {
            host::ParameterChanges changes({{gain, 0, gainNormalized(bad.gainDb)}, {cutoff, 0, bad.cutoffNormalized}});
            p->run(std::vector<float>(4096, 0.0f), &changes);
        }

        std::vector<float> in = noise(blockSize);
        if (bad.spread == Spread::oneAmongNoise)
            in[5] = bad.sample;
        else
            in.assign(4096, bad.sample);  // long enough for the memory to follow it
        if (bad.spread == Spread::alternating)
            for (size_t i = 1; i < in.size(); i += 2)
                in[i] = -bad.sample;
        host::ParameterChanges withBad({{cutoff, 0, bad.cutoffWithBad}});
        host::ParameterChanges* changes = bad.cutoffWithBad >= 0 ? &withBad : nullptr;
        spoilt.run(in, changes);
        clean.run(std::vector<float>(in.size(), 0.0f), changes);

        for (uint32_t block = 2; block < 6; ++block) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            const std::vector<float> next = noise(blockSize, block);
            host::ParameterChanges after({{cutoff, 0, bad.cutoffAfter}});
            changes = block == 2 && bad.cutoffAfter >= 0 ? &after : nullptr;
            const std::vector<float> out = spoilt.run(next, changes);
            for (float y : out)
                ASSERT_TRUE(std::isfinite(y)) << y;
            EXPECT_EQ(out, clean.run(next, changes));
        }
    }
}

}  // namespace
}  // namespace proc
