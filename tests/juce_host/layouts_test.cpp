// The buses in JUCE's layouts. The stereo edition (shelvix-stereo.vst3)
// takes stereo and 5.1 main buses: JUCE's output equals
// our harness's in the same layout bit for bit, and each channel is the mono
// bundle's render of that channel alone. The mono bundle refuses both.
#include <cstdlib>
#include <filesystem>

#include "tests/juce_host/juce_host_test.h"
#include "tests/juce_host/renders.h"

namespace juce_host {
namespace {

// $SHELVIX_STEREO_BUNDLE, else this build's.
std::string stereoBundlePath()
{
    // A variable that is set but empty counts as unset, so the path built into the program is
    // used.
    const char* fromEnvironment = std::getenv("SHELVIX_STEREO_BUNDLE");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : SHELVIX_STEREO_BUNDLE_DEFAULT;
}

using Layouts = JuceHostTest;

TEST_F(Layouts, TheMonoBundleRefusesStereoAnd51AndStaysMono)
{
    // One instance gets both requests, so 5.1 is asked of a plug-in that has already refused
    // stereo. The channel counts are read after each refusal to show that it left the mono buses
    // in place.
    std::string error;
    auto plugin = hosted::JucePlugin::create(bundlePath(), &error);
    ASSERT_TRUE(plugin) << error;
    for (int channels : {2, 6}) {
        EXPECT_FALSE(plugin->setLayout(channels)) << channels << " channels";
        EXPECT_EQ(plugin->inputChannels(), 1);
        EXPECT_EQ(plugin->outputChannels(), 1);
    }
}

// The parameter is the channel count of the main buses.
class StereoEdition : public JuceHostTest, public testing::WithParamInterface<int> { };

TEST_P(StereoEdition, MatchesTheHarnessAndTheMonoBundleOnEveryChannel)
{
    const int channels = GetParam();
    // A build without the stereo edition skips the test instead of failing it.
    if (!std::filesystem::exists(stereoBundlePath()))
        GTEST_SKIP() << "this build makes no " << stereoBundlePath();
    constexpr double rate = 48000;
    const auto blocks = script::mixedBlocks(7);
    const size_t length = script::totalSamples(blocks);
    std::vector<std::vector<float>> viaJuce, viaHarness;
    std::vector<float*> juceRows, harnessRows;
    for (int c = 0; c < channels; ++c) {
        // Each channel gets its own seed, 10 to 15 for 5.1, so swapped or mixed channels cannot
        // pass as equal.
        viaJuce.push_back(script::testSignal(length, 10 + static_cast<uint32_t>(c)));
        viaHarness.push_back(viaJuce.back());
    }
    for (int c = 0; c < channels; ++c) {
        juceRows.push_back(viaJuce[static_cast<size_t>(c)].data());
        harnessRows.push_back(viaHarness[static_cast<size_t>(c)].data());
    }
    // Both renders work in place and overwrite their rows, so the dry input is copied now for the
    // mono renders at the end.
    const std::vector<std::vector<float>> inputs = viaJuce;

    std::string error;
    auto juce = hosted::JucePlugin::create(stereoBundlePath(), &error);
    ASSERT_TRUE(juce) << error;
    // Asserted, not just expected: process() takes its channel count from the instance, and the
    // row arrays built below hold exactly this many pointers.
    ASSERT_TRUE(juce->setLayout(channels));
    ASSERT_EQ(juce->inputChannels(), channels);
    ASSERT_EQ(juce->outputChannels(), channels);
    juce->prepare(rate, 4096);
    auto ours = reference::Plugin::create(stereoBundlePath(), &error);
    ASSERT_TRUE(ours) << error;
    ASSERT_TRUE(ours->activate(rate, 4096, channels));

    size_t at = 0;
    for (const script::Block& block : blocks) {
        std::vector<reference::Change> changes;
        // JUCE gets the changes before the block they belong to, because it sends them with the
        // next process call. The harness gets the same values as a list with the block; widening
        // float to double loses nothing.
        for (const script::Change& change : block.changes) {
            juce->setValue(change.id, change.value);
            changes.push_back({change.id, static_cast<double>(change.value)});
        }
        std::vector<float*> juceBlock, harnessBlock;
        for (int c = 0; c < channels; ++c) {
            // The rows stay put and only the offset moves: after blocks of 64 and 100 samples, the
            // third starts at 164.
            juceBlock.push_back(juceRows[static_cast<size_t>(c)] + at);
            harnessBlock.push_back(harnessRows[static_cast<size_t>(c)] + at);
        }
        juce->process(juceBlock.data(), block.size);
        EXPECT_TRUE(ours->process(harnessBlock.data(), block.size, changes));
        at += static_cast<size_t>(block.size);
    }
    for (int c = 0; c < channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c + 1));
        const auto& got = viaJuce[static_cast<size_t>(c)];
        EXPECT_EQ(renders::firstDifference(got, viaHarness[static_cast<size_t>(c)], blocks), "");
        // The mono bundle renders this channel's dry input by itself, so any influence of one
        // channel on another shows as a difference.
        const auto mono = renders::throughHarness(bundlePath(), rate, blocks, inputs[static_cast<size_t>(c)]);
        EXPECT_EQ(renders::firstDifference(got, mono, blocks), "") << "against the mono bundle";
    }
}

// GoogleTest allows only letters, digits and underscores in these names, hence FivePointOne and
// not 5.1.
INSTANTIATE_TEST_SUITE_P(Layouts, StereoEdition, testing::Values(2, 6), [](const auto& c) {
    return c.param == 2 ? std::string("Stereo") : std::string("FivePointOne");
});

}  // namespace
}  // namespace juce_host
