// Audio through JUCE against audio through our harness: the same input, the
// same changes between blocks, bit for bit. JUCE sets the processor up for
// 44.1 kHz and 1024 samples when it creates it, before the real rate; it
// sends each change as one point at offset 0 of the next block; and here it
// processes on the thread that prepared it, as a console host does.
#include "tests/juce_host/juce_host_test.h"
#include "tests/juce_host/renders.h"

namespace juce_host {
namespace {

class Processing : public JuceHostTest, public testing::WithParamInterface<double> { };

TEST_P(Processing, MatchesTheHarnessBitForBitOverMixedBlocksAndChanges)
{
    const double rate = GetParam();
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto blocks = script::mixedBlocks(seed);
        const auto input = script::testSignal(script::totalSamples(blocks), seed);
        const auto juce = renders::throughJuce(bundlePath(), rate, blocks, input);
        const auto ours = renders::throughHarness(bundlePath(), rate, blocks, input);
        EXPECT_EQ(renders::firstDifference(juce, ours, blocks), "");
        EXPECT_NE(juce, input) << "the filter changes the signal";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Processing, testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& rate) { return std::to_string(static_cast<int>(rate.param)) + "Hz"; });

using RateChange = JuceHostTest;

// A host that changes the rate releases and prepares again; the values set
// before stay, the filter starts anew at the new rate.
TEST_F(RateChange, OnALiveInstanceMatchesTheHarness)
{
    const auto first = script::mixedBlocks(4), second = script::mixedBlocks(5);
    const size_t firstLength = script::totalSamples(first);
    auto input = script::testSignal(firstLength + script::totalSamples(second), 4);

    std::unique_ptr<hosted::JucePlugin> juce;
    std::unique_ptr<reference::Plugin> ours;
    ASSERT_NO_FATAL_FAILURE(loadInBoth(juce, ours));

    auto viaJuce = input, viaHarness = input;
    juce->prepare(44100, 4096);
    renders::play(*juce, first, viaJuce.data());
    juce->release();
    juce->prepare(96000, 4096);
    renders::play(*juce, second, viaJuce.data() + firstLength);

    ASSERT_TRUE(ours->activate(44100, 4096));
    renders::play(*ours, first, viaHarness.data());
    ASSERT_TRUE(ours->activate(96000, 4096));
    renders::play(*ours, second, viaHarness.data() + firstLength);

    auto blocks = first;
    blocks.insert(blocks.end(), second.begin(), second.end());
    EXPECT_EQ(renders::firstDifference(viaJuce, viaHarness, blocks), "");
}

}  // namespace
}  // namespace juce_host
