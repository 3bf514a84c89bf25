// The LV2 module through its descriptor, as an LV2 host drives it: the same
// audio as the VST 3 bundle bit for bit, controls applied before each block,
// a clean start on activate, and hosts that break the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "lv2/plugin_data.h"
#include "tests/lv2/lv2_module.h"
#include "tests/lv2/vst3_render.h"
#include "tests/support/exact_numbers.h"

namespace lv2test {
namespace {

constexpr uint64_t cutoff = 0, gain = 1;  // control rows
static_assert(parameterRows[cutoff].id == dataCutoffParameterId && parameterRows[gain].id == dataGainParameterId);

using test::firstDifference;

bool allFinite(const std::vector<float>& samples)
{
    for (float s : samples)
        if (!std::isfinite(s))
            return false;
    return true;
}

TEST(Lv2Descriptor, OffersTheMonoAndTheStereoPluginUnderTheirUris)
{
    ASSERT_NE(descriptor(0), nullptr);
    EXPECT_STREQ(descriptor(0)->URI, "https://velkaran.example/plugins/shelvix");
    ASSERT_NE(descriptor(1), nullptr);
    EXPECT_STREQ(descriptor(1)->URI, "https://velkaran.example/plugins/shelvix-stereo");
    EXPECT_EQ(descriptor(2), nullptr);
    EXPECT_EQ(descriptor(0xFFFFFFFF), nullptr);
    EXPECT_EQ(descriptor(0)->extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
}

struct SessionCase {
    const char* name;
    double rate;
    size_t block;
    float cutoff, gain;
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SameAsVst3 : public testing::TestWithParam<SessionCase> { };

TEST_P(SameAsVst3, SteadyValuesGiveTheSameBits)
{
    const SessionCase& c = GetParam();
    const std::vector<float> in = noise(static_cast<size_t>(c.rate / 4), 0.8f, 11);
    const std::vector<Block> blocks = steadyBlocks(in.size(), c.block, c.cutoff, c.gain);
    const std::vector<float> lv2 = renderLv2(in, c.rate, blocks);
    EXPECT_EQ(firstDifference(lv2, renderVst3(in, c.rate, blocks)), -1);
}

INSTANTIATE_TEST_SUITE_P(Settings, SameAsVst3,
                         testing::Values(SessionCase{"defaults_48k_block_64", 48000, 64, 1000, 0},
                                         SessionCase{"500Hz_6dB_44k1_block_1", 44100, 1, 500, 6},
                                         SessionCase{"500Hz_6dB_96k_block_4096", 96000, 4096, 500, 6},
                                         SessionCase{"20Hz_minus20dB_48k_block_333", 48000, 333, 20, -20},
                                         SessionCase{"20kHz_20dB_22k05_block_128", 22050, 128, 20000, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// The filter memory decays into the subnormal range in a tail of silence:
// flushed to zero there as the VST 3 process call flushes it.
TEST(Lv2Controls, ATailIntoSilenceFlushesAsInTheVst3Build)
{
    std::vector<float> in = noise(4800, 0.8f, 12);
    in.resize(48000 * 3, 0.0f);
    const std::vector<Block> blocks = steadyBlocks(in.size(), 512, 20, 20);
    const std::vector<float> lv2 = renderLv2(in, 48000, blocks);
    EXPECT_EQ(firstDifference(lv2, renderVst3(in, 48000, blocks)), -1);
    EXPECT_EQ(lv2.back(), 0.0f);
}

// Values that change between blocks glide as the VST 3 change at offset 0
// does, also when the controls move every block.
TEST(Lv2Controls, ChangesBetweenBlocksGlideAsInTheVst3Build)
{
    const std::vector<float> in = noise(48000, 0.8f, 5);
    std::vector<Block> blocks;
    const float cutoffs[] = {1000, 200, 200, 5000, 63, 63, 12000};
    const float gains[] = {0, 12, -6, -6, 20, -20, 3.5};
    for (size_t at = 0, i = 0; at < in.size(); ++i) {
        const size_t n = std::min<size_t>(i % 5 == 4 ? 1 : 96 + 37 * (i % 3), in.size() - at);
        const size_t step = i >= 40 && i < 60 ? i : i / 10;  // every tenth block, for a while every block
        blocks.push_back({n, shelfValues(cutoffs[step % 7], gains[(step + 3) % 7])});
        at += n;
    }
    EXPECT_EQ(firstDifference(renderLv2(in, 48000, blocks), renderVst3(in, 48000, blocks)), -1);
}

// activate starts over on the current values: no glide, filter memory cleared.
TEST(Lv2Controls, ActivateStartsOnTheCurrentValuesWithoutAGlide)
{
    const std::vector<float> in = noise(4800, 0.8f, 3);
    Instance used(48000);
    used.activate();
    used.control(cutoff) = 3000;
    used.control(gain) = 9;
    used.runInBlocks(in, 256);  // mid-glide and with filter memory
    used.deactivate();
    used.control(cutoff) = 500;
    used.control(gain) = 6;
    used.activate();

    EXPECT_EQ(firstDifference(used.runInBlocks(in, 256), renderLv2(in, 48000, steadyBlocks(in.size(), 256, 500, 6))),
              -1);
}

// Ardour loading a session and lv2file activate while the ports hold the
// defaults and write the saved values just before the first run(): that run
// starts on them as if they had been there at activate.
TEST(Lv2Controls, TheFirstRunAfterActivateStartsOnThePortsValuesWithoutAGlide)
{
    const std::vector<float> in = noise(4800, 0.8f, 13);
    Instance late(48000), early(48000);
    late.activate();
    late.control(cutoff) = early.control(cutoff) = 500;
    late.control(gain) = early.control(gain) = 6;
    early.activate();
    EXPECT_EQ(firstDifference(late.runInBlocks(in, 256), early.runInBlocks(in, 256)), -1);
}

TEST(Lv2Controls, UnconnectedControlsKeepTheDefaults)
{
    const std::vector<float> in = noise(4800, 0.8f, 4);
    Instance lv2(48000);
    for (uint64_t k = 0; k < parameterCount; ++k)
        descriptor()->connect_port(lv2.handle(), static_cast<uint32_t>(lv2PortFirstControl + k), nullptr);
    lv2.activate();
    EXPECT_EQ(firstDifference(lv2.runInBlocks(in, 512), renderVst3(in, 48000, steadyBlocks(in.size(), 512, 1000, 0))),
              -1);
}

// A NaN is no value (the last one stays); values outside the range and
// infinities are clamped to it, as setState and the VST 3 changes clamp them.
TEST(Lv2Controls, NanIsIgnoredAndValuesOutsideTheRangeAreClamped)
{
    struct Case {
        float cutoff, gain;          // what the host writes into the ports
        float usedCutoff, usedGain;  // what the plug-in must make of it
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{nan, nan, 700, -4},
                          {nan, 30, 700, 20},
                          {5, -inf, 20, -20},
                          {inf, 1e30f, 20000, 20},
                          {-1, 0, 20, 0}};
    const std::vector<float> in = noise(9600, 0.8f, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoff << " Hz, " << c.gain << " dB");
        Instance host(48000), reference(48000);
        host.control(cutoff) = reference.control(cutoff) = 700;
        host.control(gain) = reference.control(gain) = -4;
        host.activate();
        reference.activate();
        const std::vector<float> first(in.begin(), in.begin() + 4800), second(in.begin() + 4800, in.end());
        host.run(first);
        reference.run(first);
        host.control(cutoff) = c.cutoff;
        host.control(gain) = c.gain;
        reference.control(cutoff) = c.usedCutoff;
        reference.control(gain) = c.usedGain;
        EXPECT_EQ(firstDifference(host.run(second), reference.run(second)), -1);
    }
}

TEST(Lv2Host, RatesThatAreNotPositiveAndFiniteAreRefused)
{
    for (double rate :
         {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e39}) {
        Instance lv2(rate);
        EXPECT_FALSE(lv2.valid()) << rate;
    }
    EXPECT_TRUE(Instance(1).valid());
    EXPECT_TRUE(Instance(768000).valid());
}

TEST(Lv2Host, RunWithoutAudioBuffersWritesNothingAndKeepsGoing)
{
    const std::vector<float> in = noise(1024, 0.8f, 2);
    Instance lv2(48000);
    lv2.control(gain) = 6;
    lv2.activate();
    descriptor()->connect_port(lv2.handle(), lv2PortAudioInput, nullptr);
    descriptor()->connect_port(lv2.handle(), lv2PortAudioOutput, nullptr);
    descriptor()->connect_port(lv2.handle(), lv2PortCount, nullptr);  // no such port
    descriptor()->connect_port(lv2.handle(), 0xFFFFFFFF, nullptr);
    descriptor()->run(lv2.handle(), 1024);
    descriptor()->run(lv2.handle(), 0);
    // Reconnected, it filters as one that never missed a block.
    lv2.connectAll();
    const std::vector<float> out = lv2.run(in);
    EXPECT_EQ(firstDifference(out, renderLv2(in, 48000, steadyBlocks(in.size(), in.size(), 1000, 6))), -1);
}

// A port index past the last one touches nothing of the plug-in's, so a later
// move of a control to any value still reaches the engine.
TEST(Lv2Host, ConnectingAPortPastTheLastChangesNothing)
{
    const std::vector<float> in = noise(2048, 0.8f, 14);
    const std::vector<float> first(in.begin(), in.begin() + 1024), second(in.begin() + 1024, in.end());
    Instance host(48000), reference(48000);
    host.control(gain) = reference.control(gain) = 6;
    host.activate();
    reference.activate();
    host.run(first);
    reference.run(first);
    descriptor()->connect_port(host.handle(), lv2PortCount, nullptr);  // no such port
    host.control(gain) = reference.control(gain) = 0;
    EXPECT_EQ(firstDifference(host.run(second), reference.run(second)), -1);
}

TEST(Lv2Host, AudioIsFiniteAgainOnceTheInputIs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf, 3e38f}) {
        SCOPED_TRACE(bad);
        Instance lv2(48000);
        lv2.control(gain) = 12;
        lv2.activate();
        std::vector<float> block = noise(256, 0.8f, 6);
        block[100] = bad;
        lv2.run(block);
        EXPECT_TRUE(allFinite(lv2.run(noise(256, 0.8f, 7))));
    }
}

TEST(Lv2Host, InPlaceProcessingGivesTheSameBits)
{
    const std::vector<float> in = noise(2048, 0.8f, 8);
    Instance lv2(48000);
    lv2.control(cutoff) = 500;
    lv2.control(gain) = 6;
    lv2.activate();
    std::vector<float> buffer = in;
    descriptor()->connect_port(lv2.handle(), lv2PortAudioInput, buffer.data());
    descriptor()->connect_port(lv2.handle(), lv2PortAudioOutput, buffer.data());
    descriptor()->run(lv2.handle(), static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(firstDifference(buffer, renderLv2(in, 48000, steadyBlocks(in.size(), in.size(), 500, 6))), -1);
}

TEST(Lv2Host, ManyInstancesAtOnceAreIndependent)
{
    const std::vector<float> in = noise(4096, 0.8f, 10);
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 16; ++i) {
        instances.push_back(std::make_unique<Instance>(48000));
        instances.back()->control(gain) = static_cast<float>(i - 8);
        instances.back()->activate();
    }
    std::vector<std::vector<float>> outs(instances.size());
    for (size_t at = 0; at < in.size(); at += 512)
        for (size_t i = 0; i < instances.size(); ++i) {
            const std::vector<float> part = instances[i]->run(
                std::vector<float>(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + 512)));
            outs[i].insert(outs[i].end(), part.begin(), part.end());
        }
    for (size_t i = 0; i < instances.size(); ++i)
        EXPECT_EQ(firstDifference(outs[i], renderLv2(in, 48000,
                                                     steadyBlocks(in.size(), 512, 1000,
                                                                  static_cast<float>(static_cast<int>(i) - 8)))),
                  -1)
            << i;
}

}  // namespace
}  // namespace lv2test
