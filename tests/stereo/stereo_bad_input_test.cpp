// Process data that disagrees with the arrangement gets silence, never a read
// or write past the channels the host names; a bad sample on one channel
// leaves the others as they would be without it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/stereo/stereo_fixture.h"

namespace stereo {
namespace {

constexpr float kGuard = 123.0f;

// Channels of `frames` samples between guard samples that nothing may touch.
struct GuardedChannels {
    GuardedChannels(size_t channels, size_t frames, float value)
        : frames(frames)
        , storage(channels, std::vector<float>(frames + 2, kGuard))
    {
        for (auto& c : storage)
            std::fill(c.begin() + 1, c.end() - 1, value);
    }
    std::vector<float*> pointers()
    {
        std::vector<float*> p;
        for (auto& c : storage)
            p.push_back(c.data() + 1);
        return p;
    }
    bool guardsIntact() const
    {
        for (const auto& c : storage)
            if (c.front() != kGuard || c.back() != kGuard)
                return false;
        return true;
    }
    bool silent() const
    {
        for (const auto& c : storage)
            for (size_t i = 1; i <= frames; ++i)
                if (c[i] != 0.0f)
                    return false;
        return true;
    }
    size_t frames;
    std::vector<std::vector<float>> storage;
};

// A stereo instance, active, given buses of the claimed channel counts whose
// pointer arrays hold exactly that many channels.
TEST(StereoBadInput, ChannelCountsThatDisagreeWithTheArrangementGiveSilence)
{
    struct Case {
        const char* what;
        int32_t inChannels, outChannels;
    };
    const Case cases[] = {
        {"one channel each way", 1, 1}, {"three each way", 3, 3},  {"none", 0, 0},
        {"two in, one out", 2, 1},      {"one in, two out", 1, 2}, {"negative", -2, -2},
    };
    for (const Case& c : cases) {
        Processor p(stereoFactory());
        p.activate();
        const size_t frames = 64;
        GuardedChannels in(c.inChannels > 0 ? c.inChannels : 0, frames, 0.5f);
        GuardedChannels out(c.outChannels > 0 ? c.outChannels : 0, frames, 0.75f);
        std::vector<float*> inPointers = in.pointers(), outPointers = out.pointers();
        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = c.inChannels;
        inBus.channelBuffers32 = inPointers.empty() ? nullptr : inPointers.data();
        outBus.numChannels = c.outChannels;
        outBus.channelBuffers32 = outPointers.empty() ? nullptr : outPointers.data();
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = static_cast<int32_t>(frames);
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        EXPECT_EQ(p.processor->lpVtbl->process(p.processor, &data), kResultOk) << c.what;
        EXPECT_TRUE(out.silent()) << c.what;
        EXPECT_TRUE(in.guardsIntact() && out.guardsIntact()) << c.what;
    }
}

TEST(StereoBadInput, MissingBusesOrChannelPointersGiveSilence)
{
    Processor p(stereoFactory());
    p.activate();
    std::vector<std::vector<float>> in(2, std::vector<float>(32, 0.5f)), out(2, std::vector<float>(32, 0.75f));
    float* inPointers[2] = {in[0].data(), nullptr};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inPointers;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outPointers;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    EXPECT_EQ(p.processor->lpVtbl->process(p.processor, &data), kResultOk);
    for (const auto& channel : out)
        for (float y : channel)
            ASSERT_EQ(y, 0.0f) << "a null input channel";
    data.numInputs = 0;
    data.inputs = nullptr;
    out[0].assign(32, 0.75f);
    EXPECT_EQ(p.processor->lpVtbl->process(p.processor, &data), kResultOk);
    for (float y : out[0])
        ASSERT_EQ(y, 0.0f) << "no input bus";
}

// An arrangement changed while active takes effect at the next activation;
// until then a block of the new count is refused with silence.
TEST(StereoBadInput, AnArrangementChangedWhileActiveWaitsForTheNextActivation)
{
    Processor p(stereoFactory());
    p.activate();
    ASSERT_EQ(p.arrange(k51, k51), kResultOk);
    std::vector<std::vector<float>> six(6, std::vector<float>(64, 0.5f));
    ASSERT_EQ(p.process(six, six, 0, 64), kResultOk);
    for (const auto& channel : six)
        for (float y : channel)
            ASSERT_EQ(y, 0.0f);
    p.deactivate();
    p.activate();
    six.assign(6, std::vector<float>(64, 0.5f));
    ASSERT_EQ(p.process(six, six, 0, 64), kResultOk);
    for (const auto& channel : six)
        EXPECT_EQ(channel[63], 0.5f) << "filtered at 0 dB: the input comes back";
}

// A NaN, an infinity or a sample that overflows the filter on one channel:
// the other channels give the bits of a run without it, and the spoilt one
// is finite again from the next block.
TEST(StereoBadInput, ABadSampleOnOneChannelLeavesTheOthers)
{
    const float bads[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f};
    for (SpeakerArrangement arrangement : {kStereo, k71Music})
        for (float bad : bads) {
            const size_t channels = static_cast<size_t>(__builtin_popcountll(arrangement));
            auto run = [&](bool spoil) {
                Processor p(stereoFactory());
                EXPECT_EQ(p.arrange(arrangement, arrangement), kResultOk);
                p.activate();
                std::vector<std::vector<float>> x;
                for (size_t ch = 0; ch < channels; ++ch)
                    x.push_back(channelSignal(ch, 256));
                if (spoil)
                    x[channels - 1][10] = bad;
                host::ParameterChanges changes(
                    {{gain, 0, gainNormalized(-20.0)}, {cutoff, 0, cutoffNormalized(13000.0)}});
                p.process(x, x, 0, 128, &changes);
                p.process(x, x, 128, 128);
                return x;
            };
            const auto clean = run(false), spoilt = run(true);
            for (size_t ch = 0; ch + 1 < channels; ++ch)
                for (size_t i = 0; i < 256; ++i)
                    ASSERT_EQ(test::floatBits(spoilt[ch][i]), test::floatBits(clean[ch][i]))
                        << "channel " << ch << ", frame " << i;
            for (size_t i = 128; i < 256; ++i)
                ASSERT_TRUE(std::isfinite(spoilt[channels - 1][i])) << "frame " << i;
        }
}

}  // namespace
}  // namespace stereo
