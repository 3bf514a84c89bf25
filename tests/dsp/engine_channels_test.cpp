// The multichannel engine against the mono engine: every channel, for every
// channel count, must give the mono engine's bits on that channel alone with
// the same changes before the same blocks; a spoilt channel must leave the
// others untouched and recover on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/denormal_mode.h"
#include "engine/engine.h"
#include "engine/engine_channels.h"
#include "float_bits.h"
#include "glide_paths.h"

namespace {

struct Block {
    size_t frames;
    float cutoff;  // applied before the block when not 0
    float gainDb;  // applied before the block when not NaN
};

constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

// Settled stretches, glides that start mid-glide, blocks shorter than a group
// of four, a glide that ends inside a block and a jump across the whole range.
const std::vector<Block> kSession = {
    {64, 0, kKeep},      {5, 500.0f, 6.0f}, {3, 0, kKeep},   {130, 20000.0f, -20.0f}, {1, 0, kKeep},
    {512, 20.0f, 20.0f}, {7, 0, kKeep},     {4, 0, -3.0f},   {2000, 0, kKeep},        {33, 1234.5f, kKeep},
    {0, 0, 12.0f},       {17, 0, kKeep},    {512, 0, kKeep}, {9, 80.0f, -12.0f},      {1024, 0, kKeep},
};

// A different signal on each channel: noise of its own seed, a DC level on
// channel 1, an impulse train on channel 2.
std::vector<float> signalOf(size_t channel, size_t frames)
{
    std::vector<float> x(frames);
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(channel + 1);
    for (size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) * 0x1p-23f - 1.0f;
        x[i] = channel == 1 ? 0.5f : channel == 2 ? (i % 97 == 0 ? 1.0f : 0.0f) : noise;
    }
    return x;
}

size_t sessionFrames()
{
    size_t n = 0;
    for (const Block& b : kSession)
        n += b.frames;
    return n;
}

template<class AnyEngine> void applyChanges(AnyEngine* e, const Block& b)
{
    if (b.cutoff != 0)
        engineSetParameter(e, 0, b.cutoff);
    if (!std::isnan(b.gainDb))
        engineSetParameter(e, 1, b.gainDb);
}

// The mono engine over one channel's signal, block by block, on the
// portable glide path.
std::vector<float> monoRender(std::vector<float> x)
{
    Engine e;
    engineInit(&e);
    e.glideLanes = 4;
    engineSetSampleRate(&e, 48000.0f);
    engineReset(&e);
    const DenormalMode mode = denormalModeEnter();
    size_t at = 0;
    for (const Block& b : kSession) {
        applyChanges(&e, b);
        const float* in[] = {x.data() + at};
        float* out[] = {x.data() + at};
        engineProcess(&e, in, out, b.frames);
        at += b.frames;
    }
    denormalModeLeave(mode);
    return x;
}

// The multichannel engine over all channels, in place when `inPlace`, on the
// glide path of `lanes`.
std::vector<std::vector<float>> multiRender(const std::vector<std::vector<float>>& x, bool inPlace, uint8_t lanes)
{
    MultichannelEngine e;
    engineInit(&e);
    e.engine.glideLanes = lanes;
    EXPECT_TRUE(engineSetChannels(&e, x.size()));
    engineSetSampleRate(&e, 48000.0f);
    engineReset(&e);
    std::vector<std::vector<float>> y =
        inPlace ? x : std::vector<std::vector<float>>(x.size(), std::vector<float>(x[0].size()));
    const DenormalMode mode = denormalModeEnter();
    size_t at = 0;
    for (const Block& b : kSession) {
        applyChanges(&e, b);
        const float* in[engineMaxChannels];
        float* out[engineMaxChannels];
        for (size_t ch = 0; ch < x.size(); ++ch) {
            in[ch] = (inPlace ? y[ch].data() : x[ch].data()) + at;
            out[ch] = y[ch].data() + at;
        }
        engineProcess(&e, in, out, b.frames);
        at += b.frames;
    }
    denormalModeLeave(mode);
    return y;
}

void expectSameBits(const std::vector<float>& got, const std::vector<float>& want, size_t channel, size_t channels)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (ql_bits(got[i]) != ql_bits(want[i])) {
            ADD_FAILURE() << channels << " channels, channel " << channel << ", frame " << i << ": "
                          << describeFloat(got[i]) << ", mono " << describeFloat(want[i]);
            return;
        }
}

class EngineChannelsOnPath : public ::testing::TestWithParam<EngineGlidePath> {
protected:
    void SetUp() override
    {
        if (!cpuRunsGlidePath(GetParam()))
            GTEST_SKIP() << glidePathSkipped(GetParam());
    }
};

TEST_P(EngineChannelsOnPath, EveryChannelGivesTheMonoBitsForEveryCount)
{
    const size_t frames = sessionFrames();
    std::vector<std::vector<float>> mono;
    for (size_t ch = 0; ch < engineMaxChannels; ++ch)
        mono.push_back(monoRender(signalOf(ch, frames)));
    for (size_t channels = 1; channels <= engineMaxChannels; ++channels)
        for (bool inPlace : {false, true}) {
            std::vector<std::vector<float>> x;
            for (size_t ch = 0; ch < channels; ++ch)
                x.push_back(signalOf(ch, frames));
            const std::vector<std::vector<float>> y = multiRender(x, inPlace, GetParam().lanes);
            for (size_t ch = 0; ch < channels; ++ch)
                expectSameBits(y[ch], mono[ch], ch, channels);
        }
}

INSTANTIATE_TEST_SUITE_P(GlidePaths, EngineChannelsOnPath, ::testing::ValuesIn(engineGlidePaths),
                         [](const ::testing::TestParamInfo<EngineGlidePath>& p) { return glidePathTestName(p.param); });

// One block of 64 frames at 2 kHz, -20 dB (where the smallest sample
// overflows), with `bad` at frame 10 of channel `spoilt`, then a clean block.
TEST(EngineChannels, ASpoiltChannelLeavesTheOthersAndRecoversAlone)
{
    const float bads[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f};
    for (size_t channels : {2u, 3u, 6u, 8u})
        for (float bad : bads)
            for (size_t spoilt : {size_t{0}, channels - 1}) {
                MultichannelEngine e;
                engineInit(&e);
                engineSetChannels(&e, channels);
                engineSetParameter(&e, 0, 13000.0f);
                engineSetParameter(&e, 1, -20.0f);
                engineSetSampleRate(&e, 48000.0f);
                engineReset(&e);
                std::vector<std::vector<float>> x, clean;
                for (size_t ch = 0; ch < channels; ++ch) {
                    x.push_back(signalOf(ch + 3, 128));
                    clean.push_back(x.back());
                }
                x[spoilt][10] = bad;
                const DenormalMode mode = denormalModeEnter();
                for (size_t block = 0; block < 2; ++block) {
                    const float* in[engineMaxChannels];
                    float* out[engineMaxChannels];
                    for (size_t ch = 0; ch < channels; ++ch) {
                        in[ch] = out[ch] = x[ch].data() + 64 * block;
                    }
                    engineProcess(&e, in, out, 64);
                }
                denormalModeLeave(mode);
                for (size_t ch = 0; ch < channels; ++ch) {
                    if (ch == spoilt) {
                        EXPECT_FALSE(std::isfinite(x[ch][63])) << "the bad sample spoils its own block";
                        for (size_t i = 64; i < 128; ++i)
                            ASSERT_TRUE(std::isfinite(x[ch][i])) << channels << " channels, frame " << i;
                        continue;
                    }
                    Engine m;
                    engineInit(&m);
                    engineSetParameter(&m, 0, 13000.0f);
                    engineSetParameter(&m, 1, -20.0f);
                    engineSetSampleRate(&m, 48000.0f);
                    engineReset(&m);
                    const DenormalMode monoMode = denormalModeEnter();
                    for (size_t block = 0; block < 2; ++block) {
                        const float* in[] = {clean[ch].data() + 64 * block};
                        float* out[] = {clean[ch].data() + 64 * block};
                        engineProcess(&m, in, out, 64);
                    }
                    denormalModeLeave(monoMode);
                    expectSameBits(x[ch], clean[ch], ch, channels);
                }
            }
}

TEST(EngineChannels, CountsOutsideOneToEightAreRefused)
{
    MultichannelEngine e;
    engineInit(&e);
    EXPECT_EQ(e.channels, 2u);
    for (size_t bad : {size_t{0}, engineMaxChannels + 1, size_t{1000}}) {
        EXPECT_FALSE(engineSetChannels(&e, bad));
        EXPECT_EQ(e.channels, 2u);
    }
    EXPECT_TRUE(engineSetChannels(&e, engineMaxChannels));
    EXPECT_EQ(e.channels, engineMaxChannels);
}

}  // namespace
