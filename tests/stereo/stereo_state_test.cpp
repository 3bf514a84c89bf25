// The two editions share the 8-byte state: a state saved by either loads into
// the other with the same values, and the saved fixture loads into both.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/stereo/stereo_fixture.h"

namespace stereo {
namespace {

std::vector<uint8_t> fixture()
{
    std::ifstream file(SHELVIX_STATE_FIXTURE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A state set through automation, so that the bytes are the processor's own.
std::vector<uint8_t> savedAfter(IPluginFactory3* factory, double cutoffHz, double gainDb)
{
    Processor p(factory);
    p.activate();
    std::vector<std::vector<float>> x(factory == monoFactory() ? 1 : 2, std::vector<float>(16, 0.0f));
    host::ParameterChanges changes({{cutoff, 0, cutoffNormalized(cutoffHz)}, {gain, 0, gainNormalized(gainDb)}});
    p.process(x, x, 0, 16, &changes);
    return p.saveState();
}

TEST(StereoState, AStateOfEitherEditionLoadsIntoTheOther)
{
    const struct {
        IPluginFactory3* from;
        IPluginFactory3* to;
    } moves[] = {{monoFactory(), stereoFactory()}, {stereoFactory(), monoFactory()}};
    for (const auto& move : moves) {
        const std::vector<uint8_t> saved = savedAfter(move.from, 2500.0, -7.5);
        ASSERT_EQ(saved.size(), 8u);
        Processor p(move.to);
        ASSERT_EQ(p.loadState(saved), kResultOk);
        EXPECT_EQ(p.saveState(), saved);
    }
    EXPECT_EQ(savedAfter(monoFactory(), 2500.0, -7.5), savedAfter(stereoFactory(), 2500.0, -7.5));
}

TEST(StereoState, TheSavedFixtureLoadsAndPlaysAsInTheMonoEdition)
{
    const std::vector<uint8_t> bytes = fixture();
    ASSERT_EQ(bytes.size(), 8u);
    Processor mono(monoFactory()), multichannel(stereoFactory());
    ASSERT_EQ(mono.loadState(bytes), kResultOk);
    ASSERT_EQ(multichannel.loadState(bytes), kResultOk);
    EXPECT_EQ(multichannel.saveState(), bytes);
    mono.activate();
    multichannel.activate();
    std::vector<std::vector<float>> m{channelSignal(0, 512)}, s{channelSignal(0, 512), channelSignal(0, 512)};
    mono.process(m, m, 0, 512);
    multichannel.process(s, s, 0, 512);
    for (size_t i = 0; i < 512; ++i) {
        ASSERT_EQ(test::floatBits(s[0][i]), test::floatBits(m[0][i])) << i;
        ASSERT_EQ(test::floatBits(s[1][i]), test::floatBits(m[0][i])) << i;
    }
}

}  // namespace
}  // namespace stereo

namespace stereo {
namespace {

// A host thread loads and saves states while the audio thread plays blocks
// whose points cut them: nothing races (the ThreadSanitizer build checks),
// the output stays finite, and a state loaded after them is what a save
// returns once a block has played.
TEST(StereoState, StatesLoadedWhileBlocksWithPointsPlay)
{
    Processor p(stereoFactory());
    p.activate();
    const std::vector<uint8_t> states[2] = {savedAfter(monoFactory(), 300.0, 9.0),
                                            savedAfter(monoFactory(), 8000.0, -4.0)};
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 400; ++i) {
            p.loadState(states[i % 2]);
            p.saveState();
        }
        p.loadState(states[1]);
        done = true;
    });
    std::vector<std::vector<float>> x(2, std::vector<float>(128));
    bool finite = true;
    auto play = [&](IParameterChanges* changes) {
        for (auto& channel : x)
            channel = channelSignal(3, 128);
        p.process(x, x, 0, 128, changes);
        for (const auto& channel : x)
            for (float y : channel)
                finite = finite && std::isfinite(y);
    };
    for (int block = 0; !done && block < 100000; ++block) {
        host::ParameterChanges changes({{gain, 17, gainNormalized(block % 2 ? 3.0 : -3.0)}, {cutoff, 90, 0.5}});
        play(&changes);
    }
    host.join();
    // A load after points: the audio thread adopts it at its next block.
    p.loadState(states[0]);
    play(nullptr);
    EXPECT_TRUE(finite);
    EXPECT_EQ(p.saveState(), states[0]);
}

}  // namespace
}  // namespace stereo
