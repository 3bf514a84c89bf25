// State through JUCE: getStateInformation, new values, setStateInformation
// with the saved blob. JUCE passes the processor's bytes to setState and to
// the controller's setComponentState, then reads every value back with
// getParamNormalized; the audio that follows must be the harness's after
// the same bytes went through its setState.
#include "tests/juce_host/juce_host_test.h"
#include "tests/juce_host/renders.h"

namespace juce_host {
namespace {

constexpr double rate = 48000;

// Keeps one instance in JUCE and one in the harness in step: what is done to one is done to the
// other at the same block boundary. viaJuce, viaHarness and played grow together, so a difference
// is found at its place in the whole history.
class State : public JuceHostTest {
protected:
    void SetUp() override
    {
        JuceHostTest::SetUp();
        // A fatal assertion inside loadInBoth ends only that call; this macro ends SetUp too,
        // before the pointers are used.
        ASSERT_NO_FATAL_FAILURE(loadInBoth(juce, ours));
        juce->prepare(rate, 4096);
        ASSERT_TRUE(ours->activate(rate, 4096));
    }

    // Plays the same blocks through both, each over its own copy of input.
    void playBoth(const std::vector<script::Block>& blocks)
    {
        // Seeded by the number of blocks played so far, so later calls get other noise: 7 at
        // first, 10 after three blocks. That is why played grows only at the end.
        const auto input = script::testSignal(script::totalSamples(blocks), static_cast<uint32_t>(played.size()) + 7);
        std::vector<float> a = input, b = input;
        renders::play(*juce, blocks, a.data());
        renders::play(*ours, blocks, b.data());
        viaJuce.insert(viaJuce.end(), a.begin(), a.end());
        viaHarness.insert(viaHarness.end(), b.begin(), b.end());
        played.insert(played.end(), blocks.begin(), blocks.end());
    }

    void expectSameAudio() { EXPECT_EQ(renders::firstDifference(viaJuce, viaHarness, played), ""); }

    void expectValuesOf(hosted::JucePlugin& plugin, reference::Plugin& harness)
    {
        // Narrowed to float before comparing, as a double 0.2 and a float 0.2 are not equal.
        for (uint32_t id : script::parameterIds)
            EXPECT_EQ(plugin.value(id), static_cast<float>(harness.normalized(id))) << "parameter " << id;
    }

    std::unique_ptr<hosted::JucePlugin> juce;
    std::unique_ptr<reference::Plugin> ours;
    std::vector<float> viaJuce, viaHarness;
    std::vector<script::Block> played;
};

TEST_F(State, BlobHoldsTheProcessorsBytes)
{
    playBoth(script::shortRun(256, 3, 0.2f, 0.8f));
    const auto blob = juce->state();
    EXPECT_EQ(hosted::componentStateIn(blob), ours->saveState());
}

TEST_F(State, SetStateInformationRestoresTheValuesAndTheAudioThatFollows)
{
    playBoth(script::shortRun(256, 3, 0.2f, 0.8f));
    const auto blob = juce->state();
    const auto bytes = ours->saveState();
    // Both sides must restore the same bytes, or the comparisons below would say nothing about the
    // restore.
    ASSERT_EQ(hosted::componentStateIn(blob), bytes);

    playBoth(script::shortRun(333, 4, 0.9f, 0.1f));
    // Shows that the value did move away from the saved one, so the checks after setState cannot
    // pass by nothing having happened.
    EXPECT_NEAR(juce->value(script::cutoffId), 0.9f, 1e-6);

    juce->setState(blob);
    ASSERT_TRUE(ours->loadState(bytes));
    expectValuesOf(*juce, *ours);
    EXPECT_NEAR(juce->value(script::cutoffId), 0.2f, 1e-6) << "the saved value, through its plain form";
    EXPECT_NEAR(juce->value(script::gainId), 0.8f, 1e-6);

    // No changes in these blocks, so a wrongly restored value is not overwritten before it is
    // heard.
    std::vector<script::Block> after(5, script::Block{480, {}});
    playBoth(after);
    expectSameAudio();
}

TEST_F(State, BlobLoadsInAFreshInstanceBeforeItIsPrepared)
{
    playBoth(script::shortRun(512, 2, 0.7f, 0.3f));
    const auto blob = juce->state();
    const auto bytes = ours->saveState();

    std::unique_ptr<hosted::JucePlugin> freshJuce;
    std::unique_ptr<reference::Plugin> freshOurs;
    ASSERT_NO_FATAL_FAILURE(loadInBoth(freshJuce, freshOurs));
    freshJuce->setState(blob);
    ASSERT_TRUE(freshOurs->loadState(bytes));
    expectValuesOf(*freshJuce, *freshOurs);
    // The running instance is the yardstick: the blob alone has to carry every value over to an
    // instance with no history.
    for (uint32_t id : script::parameterIds)
        EXPECT_EQ(freshJuce->value(id), juce->value(id));

    freshJuce->prepare(rate, 4096);
    ASSERT_TRUE(freshOurs->activate(rate, 4096));
    const auto blocks = script::mixedBlocks(8);
    const auto input = script::testSignal(script::totalSamples(blocks), 8);
    auto a = input, b = input;
    // The fresh pair is played directly, since playBoth drives the fixture's own pair.
    renders::play(*freshJuce, blocks, a.data());
    renders::play(*freshOurs, blocks, b.data());
    EXPECT_EQ(renders::firstDifference(a, b, blocks), "");
}

TEST_F(State, RestoredWhileRunningBetweenBlocksWithChangesAround)
{
    playBoth(script::mixedBlocks(9));
    const auto blob = juce->state();
    const auto bytes = ours->saveState();
    playBoth(script::mixedBlocks(10));
    juce->setState(blob);
    ASSERT_TRUE(ours->loadState(bytes));
    expectValuesOf(*juce, *ours);
    playBoth(script::mixedBlocks(11));
    // Covers all three runs, so a difference before the restore fails here too.
    expectSameAudio();
}

}  // namespace
}  // namespace juce_host
