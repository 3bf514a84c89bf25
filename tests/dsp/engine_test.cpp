// The engine as the processor drives it: initialize sets the parameter
// defaults, activation sets the sample rate and resets, then parameter
// changes and blocks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "engine/engine.h"
#include "float_bits.h"
#include "tests/support/engine_references.h"

namespace {

// Array references keep the length of four in the type, so they can be handed straight to
// expectOnesGive. The first holds the output when the gain changes after activation, the second
// when it is set before.
constexpr const uint32_t (&kAfterActivation)[4] = test::referenceGlidingBits;
constexpr const uint32_t (&kBeforeActivation)[4] = test::referenceSettledBits;

class EngineTest : public ::testing::Test {
protected:
    // Sets no sample rate, so a test must call activate() before it processes samples.
    void initialize()
    {
        engineInit(&engine);
        engineSetParameter(&engine, 0, 1000.0f);
        engineSetParameter(&engine, 1, 0.0f);
    }
    // The rate goes in before the reset, so that the reset state belongs to that rate. Parameters
    // set earlier are kept: a second call restarts the engine on the values it already has.
    void activate(float fs = 48000.0f)
    {
        engineSetSampleRate(&engine, fs);
        engineReset(&engine);
    }
    // Input and output are separate buffers here. The engine keeps its glide and filter memory
    // between calls, so consecutive calls act as consecutive blocks of one signal.
    std::vector<float> process(std::vector<float> in)
    {
        std::vector<float> out(in.size());
        const float* inputs[] = {in.data()};
        float* outputs[] = {out.data()};
        engineProcess(&engine, inputs, outputs, in.size());
        return out;
    }
    // Compares bits, not rounded values. The four samples are played through the engine, so the
    // check itself moves a running glide on by four samples.
    void expectOnesGive(const uint32_t (&bits)[4])
    {
        const std::vector<float> out = process(std::vector<float>(4, 1.0f));
        for (int i = 0; i < 4; ++i)
            EXPECT_BITS(out[i], bits[i]) << "sample " << i;
    }

    Engine engine;
};

TEST_F(EngineTest, ParameterDefaultsMarkNoChange)
{
    initialize();
    EXPECT_EQ(engine.coeffs.changed, 0);
    EXPECT_EQ(engine.coeffs.cutoff, 1000.0f);
    EXPECT_EQ(engine.coeffs.dc_gain, 1.0f);
}

TEST_F(EngineTest, GainChangeAfterActivationGlides)
{
    initialize();
    activate();
    engineSetParameter(&engine, 1, 6.0f);
    expectOnesGive(kAfterActivation);
}

TEST_F(EngineTest, GainSetBeforeActivationAppliesWithoutGlide)
{
    initialize();
    engineSetParameter(&engine, 1, 6.0f);
    activate();
    expectOnesGive(kBeforeActivation);
}

TEST_F(EngineTest, SettlesOnTheGainAfterOneSecond)
{
    initialize();
    engineSetParameter(&engine, 1, 6.0f);
    activate();
    const std::vector<float> out = process(std::vector<float>(48000, 1.0f));
    EXPECT_BITS(out[47999], 0x3FFF64BEu);
    EXPECT_NEAR(out[47999], 1.9952621f, 1e-6f);
}

// With zero frames the channel pointers may be null, yet the block still takes up parameter
// changes.
TEST_F(EngineTest, EmptyBlockFoldsThePendingChangeIn)
{
    initialize();
    activate();
    engineSetParameter(&engine, 1, 6.0f);
    const float* noInput[] = {nullptr};
    float* noOutput[] = {nullptr};
    engineProcess(&engine, noInput, noOutput, 0);
    EXPECT_EQ(engine.coeffs.changed, 0);
    // Only the gain was set, but the change reaches the low-pass cutoff as well, so this field
    // shows it was folded in.
    EXPECT_BITS(engine.coeffs.lp1.cutoff, 0x4430FC8Du);
    // The glide has not started: the next block plays it from its first sample.
    expectOnesGive(kAfterActivation);
}

// Eight samples clear the flag but do not finish the glide, so a new value is compared with the
// target last set, not with the smoothed value on its way there.
TEST_F(EngineTest, EqualValuesMarkNoChange)
{
    initialize();
    activate();
    engineSetParameter(&engine, 1, 6.0f);
    process(std::vector<float>(8, 0.5f));
    ASSERT_EQ(engine.coeffs.changed, 0);
    engineSetParameter(&engine, 1, 6.0f);
    engineSetParameter(&engine, 0, 1000.0f);
    EXPECT_EQ(engine.coeffs.changed, 0);
}

TEST_F(EngineTest, ForeignIndexChangesNothing)
{
    initialize();
    activate();
    for (size_t index : {size_t{engineParameterCount}, size_t{engineParameterCount + 1}, size_t{0x6a566fcd},
                         std::numeric_limits<size_t>::max()}) {
        SCOPED_TRACE(index);
        Engine before;
        // A copy of the raw bytes takes the padding along; after a plain assignment the memcmp
        // below could differ in padding alone.
        std::memcpy(&before, &engine, sizeof engine);
        engineSetParameter(&engine, index, 6.0f);
        EXPECT_EQ(std::memcmp(&before, &engine, sizeof engine), 0);
    }
}

// At 0 dB the dry gain is exactly 1 and the low-pass gain exactly 0.
TEST_F(EngineTest, ZeroDecibelsPassesTheInputUnchanged)
{
    initialize();
    engineSetParameter(&engine, 0, 150.0f);
    activate(44100.0f);
    std::vector<float> in(2000);
    uint32_t state = 3;
    for (float& x : in) {
        // Unsigned arithmetic wraps, so the noise is the same on each run; read as int32_t and
        // divided by 2^31 it covers -1 to 1.
        state = state * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
    const std::vector<float> out = process(in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_PRED_FORMAT2(floatsIdentical, out[i], in[i]) << i;
}

// A reactivation in the middle of a glide jumps to the targets and clears
// the filter memory: the engine then plays as if the gain had been set
// before activation.
TEST_F(EngineTest, ReactivationEndsAGlide)
{
    initialize();
    activate();
    engineSetParameter(&engine, 1, 6.0f);
    engineSetParameter(&engine, 0, 1000.0f);
    // A hundred samples leave the glide unfinished and the filter memory filled, so activate() has
    // both to deal with.
    process(std::vector<float>(100, 0.25f));
    activate();
    expectOnesGive(kBeforeActivation);
}

}  // namespace
