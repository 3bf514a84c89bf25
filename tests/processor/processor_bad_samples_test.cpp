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

struct BadSample {
    const char* what;
    float sample;
    double gainDb;
    bool wholeBlock;  // every sample of the block, not one among noise
};

const BadSample badSamples[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN(), 0, false},
    {"+Inf", inf, 0, false},
    {"-Inf", -inf, 0, false},
    {"FLT_MAX at 0 dB", FLT_MAX, 0, false},
    {"1e38 at +6 dB", 1e38f, 6, false},
    // The memory stays finite here, but so large that 10 times it overflows.
    {"a block of 4e37 at +20 dB", 4e37f, 20, true},
};

// The bad block's processor against one that got silence instead: silence
// leaves the filter memory at zero, which is where the bad block's is put
// back, so from the next block on both give the same, finite, output.
TEST(ProcessorBadSamples, SpoilOnlyTheBlockTheyArriveIn)
{
    for (const BadSample& bad : badSamples) {
        SCOPED_TRACE(bad.what);
        ProcessorUnderTest spoilt, clean;
        spoilt.activate(48000);
        clean.activate(48000);
        // At 20 Hz the filter memory decays slowly; the first block is long
        // enough for the glide there to end.
        for (ProcessorUnderTest* p : {&spoilt, &clean}) {
            host::ParameterChanges changes({{gain, 0, gainNormalized(bad.gainDb)}, {cutoff, 0, 0.0}});
            p->run(std::vector<float>(4096, 0.0f), &changes);
        }

        std::vector<float> in = noise(blockSize);
        if (bad.wholeBlock)
            in.assign(4096, bad.sample);  // long enough for the memory to follow it
        else
            in[5] = bad.sample;
        spoilt.run(in);
        clean.run(std::vector<float>(in.size(), 0.0f));

        for (uint32_t block = 2; block < 6; ++block) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            const std::vector<float> next = noise(blockSize, block);
            const std::vector<float> out = spoilt.run(next);
            for (float y : out)
                ASSERT_TRUE(std::isfinite(y)) << y;
            EXPECT_EQ(out, clean.run(next));
        }
    }
}

}  // namespace
}  // namespace proc
