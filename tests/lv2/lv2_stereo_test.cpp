// The stereo LV2 plug-in against the mono one: each channel gives the mono
// plug-in's bits on that channel alone, with the same control changes before
// the same runs; a bad sample on one channel leaves the other; nothing runs
// with an audio port unconnected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "lv2/plugin_data.h"
#include "tests/lv2/lv2_module.h"
#include "tests/support/bundle.h"

namespace {

using lv2test::descriptor;

// One instance of plug-in `index` with `channels` audio pairs and its
// controls, all connected to buffers of its own.
class Plugin {
public:
    Plugin(uint32_t index, uint32_t channels, size_t frames)
        : d_(descriptor(index))
        , channels_(channels)
        , in_(channels, std::vector<float>(frames))
        , out_(channels, std::vector<float>(frames))
    {
        const LV2_Feature* none[] = {nullptr};
        handle_ = d_->instantiate(d_, 48000.0, lv2test::bundlePath().c_str(), none);
        EXPECT_NE(handle_, nullptr);
        for (uint64_t k = 0; k < parameterCount; ++k)
            controls_[k] = static_cast<float>(parameterInData[k].def);
        for (uint32_t c = 0; c < channels; ++c) {
            d_->connect_port(handle_, c, in_[c].data());
            d_->connect_port(handle_, channels + c, out_[c].data());
        }
        for (uint64_t k = 0; k < parameterCount; ++k)
            d_->connect_port(handle_, static_cast<uint32_t>(2 * channels + k), &controls_[k]);
        d_->activate(handle_);
    }
    ~Plugin()
    {
        d_->deactivate(handle_);
        d_->cleanup(handle_);
    }
    // Runs `frames` samples of each channel's signal from `at` on.
    void run(const std::vector<std::vector<float>>& x, std::vector<std::vector<float>>& y, size_t at, size_t frames)
    {
        for (uint32_t c = 0; c < channels_; ++c)
            std::memcpy(in_[c].data(), x[c].data() + at, frames * sizeof(float));
        d_->run(handle_, static_cast<uint32_t>(frames));
        for (uint32_t c = 0; c < channels_; ++c)
            std::memcpy(y[c].data() + at, out_[c].data(), frames * sizeof(float));
    }
    float controls_[parameterCount];
    const LV2_Descriptor* d_;
    LV2_Handle handle_ = nullptr;
    uint32_t channels_;
    std::vector<std::vector<float>> in_, out_;
};

struct Run {
    size_t frames;
    float cutoff, gain;  // the control ports before the run
};
const Run kRuns[] = {{256, 1000, 0}, {64, 500, 6}, {3, 500, 6}, {1024, 12000, -20}, {1, 40, 20}, {700, 40, 20}};

std::vector<std::vector<float>> render(uint32_t index, uint32_t channels, const std::vector<std::vector<float>>& x)
{
    Plugin p(index, channels, 1024);
    std::vector<std::vector<float>> y(channels, std::vector<float>(x[0].size()));
    size_t at = 0;
    for (const Run& r : kRuns) {
        p.controls_[0] = r.cutoff;
        p.controls_[1] = r.gain;
        p.run(x, y, at, r.frames);
        at += r.frames;
    }
    return y;
}

size_t totalFrames()
{
    size_t n = 0;
    for (const Run& r : kRuns)
        n += r.frames;
    return n;
}

TEST(Lv2Stereo, EachChannelGivesTheMonoPluginsBitsOnItAlone)
{
    const size_t n = totalFrames();
    const std::vector<std::vector<float>> x = {lv2test::noise(n, 0.8f, 11), lv2test::noise(n, 0.3f, 12)};
    const auto stereo = render(1, 2, x);
    for (uint32_t c = 0; c < 2; ++c) {
        const auto mono = render(0, 1, {x[c]});
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(test::floatBits(stereo[c][i]), test::floatBits(mono[0][i])) << "channel " << c << ", frame " << i;
    }
}

TEST(Lv2Stereo, ABadSampleOnOneChannelLeavesTheOther)
{
    const size_t n = totalFrames();
    std::vector<std::vector<float>> x = {lv2test::noise(n, 0.8f, 21), lv2test::noise(n, 0.3f, 22)};
    const auto clean = render(1, 2, x);
    x[1][300] = std::numeric_limits<float>::infinity();
    const auto spoilt = render(1, 2, x);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(test::floatBits(spoilt[0][i]), test::floatBits(clean[0][i])) << "frame " << i;
    for (size_t i = 256 + 64 + 3; i < n; ++i)
        ASSERT_TRUE(std::isfinite(spoilt[1][i])) << "finite again from the next run, frame " << i;
}

TEST(Lv2Stereo, AnUnconnectedAudioPortStopsTheRun)
{
    Plugin p(1, 2, 64);
    for (auto& channel : p.out_)
        channel.assign(64, 0.5f);
    p.d_->connect_port(p.handle_, 1, nullptr);  // the right input
    p.d_->run(p.handle_, 64);
    for (const auto& channel : p.out_)
        for (float y : channel)
            ASSERT_EQ(y, 0.5f);
    p.d_->connect_port(p.handle_, 6, nullptr);  // no such port
}

}  // namespace
