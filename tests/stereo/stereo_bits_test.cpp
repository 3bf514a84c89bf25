// Every channel of the multichannel bundle against the mono bundle fed that
// channel alone, with the same changes at the same frames, for every channel
// count and for points inside blocks: bit for bit.
#include <gtest/gtest.h>

#include "tests/stereo/stereo_fixture.h"

namespace stereo {
namespace {

// Blocks with points at offset 0, inside the block (one per parameter at a
// frame of its own, both at one frame, several in a row), at the last frame,
// past the end, a block of 0 frames and a settled stretch.
struct Session {
    std::vector<size_t> frames;
    std::vector<std::vector<host::Point>> points;
};

Session session()
{
    const double c500 = cutoffNormalized(500.0), c12k = cutoffNormalized(12000.0), c40 = cutoffNormalized(40.0);
    return {{512, 100, 333, 0, 64, 2048, 7, 256},
            {{{gain, 0, gainNormalized(6.0)}, {cutoff, 130, c500}, {gain, 131, gainNormalized(-12.0)}},
             {{cutoff, 1, c12k}, {gain, 1, gainNormalized(20.0)}, {cutoff, 99, c40}},
             {{gain, 5, gainNormalized(-20.0)},
              {gain, 6, gainNormalized(3.0)},
              {gain, 7, gainNormalized(-3.0)},
              {cutoff, 400, c500}},
             {{gain, 0, gainNormalized(0.0)}, {cutoff, 3, c12k}},
             {},
             {{cutoff, 1000, c40}},
             {{gain, 3, gainNormalized(9.0)}, {cutoff, 3, c500}},
             {}}};
}

size_t totalFrames(const Session& s)
{
    size_t n = 0;
    for (size_t f : s.frames)
        n += f;
    return n;
}

// The arrangement of each channel count that the tests play.
const SpeakerArrangement kArrangements[] = {kMono, kStereo, k30Music, k40Cine, k50, k51, k61Music, k71Cine};

void expectSameBits(const std::vector<float>& got, const std::vector<float>& want, size_t channel,
                    SpeakerArrangement arrangement)
{
    for (size_t i = 0; i < got.size(); ++i)
        if (test::floatBits(got[i]) != test::floatBits(want[i])) {
            ADD_FAILURE() << "arrangement 0x" << std::hex << arrangement << std::dec << ", channel " << channel
                          << ", frame " << i << ": " << got[i] << ", mono " << want[i];
            return;
        }
}

TEST(StereoBits, EveryChannelOfEveryArrangementIsTheMonoBundleOnThatChannel)
{
    const Session s = session();
    const size_t frames = totalFrames(s);
    std::vector<std::vector<float>> mono;
    for (size_t ch = 0; ch < 8; ++ch)
        mono.push_back(monoReference(channelSignal(ch, frames), s.points, s.frames));
    for (SpeakerArrangement arrangement : kArrangements)
        for (bool inPlace : {false, true}) {
            const size_t channels = static_cast<size_t>(__builtin_popcountll(arrangement));
            Processor p(stereoFactory());
            ASSERT_EQ(p.arrange(arrangement, arrangement), kResultOk);
            p.activate();
            std::vector<std::vector<float>> in, out(channels, std::vector<float>(frames));
            for (size_t ch = 0; ch < channels; ++ch)
                in.push_back(channelSignal(ch, frames));
            size_t at = 0;
            for (size_t b = 0; b < s.frames.size(); ++b) {
                host::ParameterChanges changes(s.points[b]);
                ASSERT_EQ(p.process(in, inPlace ? in : out, at, s.frames[b], &changes), kResultOk);
                at += s.frames[b];
            }
            for (size_t ch = 0; ch < channels; ++ch)
                expectSameBits(inPlace ? in[ch] : out[ch], mono[ch], ch, arrangement);
        }
}

// The fixture's reference is itself the mono bundle's block-boundary rule at
// work: a point inside a block acts there, not at the boundary.
TEST(StereoBits, APointInsideABlockActsAtItsFrame)
{
    Processor p(stereoFactory());
    p.activate();
    std::vector<std::vector<float>> x(2, std::vector<float>(256, 1.0f));
    host::ParameterChanges changes({{gain, 100, gainNormalized(12.0)}});
    ASSERT_EQ(p.process(x, x, 0, 256, &changes), kResultOk);
    for (const auto& channel : x) {
        EXPECT_EQ(channel[99], 1.0f) << "before the point the output is the input (0 dB)";
        EXPECT_GT(channel[100], 1.0f) << "the glide starts on the point's frame";
    }
}

}  // namespace
}  // namespace stereo
