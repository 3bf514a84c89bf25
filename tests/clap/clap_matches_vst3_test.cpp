// shelvix.clap against the VST 3 and LV2 bundles, bit for bit: steady
// settings at several rates and block sizes from 1 to 4096, and automation
// points that land on their own frame inside a block. Each test prints how
// many cases and samples it compared and how many differed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "tests/clap/clap_module.h"
#include "tests/clap/clap_render.h"
#include "tests/lv2/lv2_module.h"
#include "tests/support/exact_numbers.h"

namespace claptest {
namespace {

using lv2test::renderLv2;
using lv2test::renderVst3;

// Cases, samples and differing samples of one test, printed when it ends.
class Tally : public testing::Test {
protected:
    // Adds one comparison to the running totals, so a CLAP render held against two formats counts
    // as two cases. The check on the last line is an EXPECT, which lets the calling loops go on
    // after a mismatch and keeps the printed totals complete.
    void compare(const std::vector<float>& clap, const std::vector<float>& reference, const char* format)
    {
        ++cases;
        samples += reference.size();
        // With a length mismatch the count starts at the whole reference length, so a short render
        // is not reported as zero differing even when the common part agrees.
        size_t differing = clap.size() == reference.size() ? 0 : reference.size();
        // The shorter length bounds the loop. Samples are compared as bytes, so 0.0 and -0.0
        // differ while two NaNs with the same bits agree.
        for (size_t i = 0; i < std::min(clap.size(), reference.size()); ++i)
            differing += std::memcmp(&clap[i], &reference[i], sizeof(float)) != 0;
        differ += differing;
        EXPECT_EQ(test::firstDifference(clap, reference), -1) << "against " << format;
    }
    // GoogleTest makes a new fixture object for each test and calls this after the body, even when
    // an ASSERT left it early, so the totals belong to one test and start from zero.
    void TearDown() override
    {
        std::printf("compared %zu cases, %zu samples, %zu differing\n", cases, samples, differ);
        RecordProperty("cases", static_cast<int>(cases));
        RecordProperty("samples", static_cast<int>(samples));
        RecordProperty("differing", static_cast<int>(differ));
    }
    size_t cases = 0, samples = 0, differ = 0;
};

struct Setting {
    float cutoff, gain;
};
// Cutoff in Hz, then gain in dB: a transparent 0 dB, both ends of the two ranges, and fractional
// values in between.
const Setting settings[] = {{1000, 0}, {500, 6}, {20, -20}, {20000, 20}, {80, 12.5f}, {4321.5f, -7.25f}};
// The odd sizes 1, 3, 17 and 4095 keep the block length from being a multiple of a power of two
// such as 4 or 8.
const size_t blockSizes[] = {1, 2, 3, 17, 32, 64, 100, 256, 512, 1000, 4095, 4096};
const double rates[] = {22050, 44100, 48000, 88200, 96000, 192000};

// Long enough for a few blocks of the largest size and for the shelf to matter.
std::vector<float> signalFor(size_t block, uint32_t seed)
{
    // Block 4096 gives 3 * 4096 + 123 = 12411 frames, three full blocks and a partial one of 123.
    // Block 512 would give just 1659, so the minimum of 6000 applies.
    return lv2test::noise(std::max<size_t>(6000, 3 * block + 123), 0.8f, seed);
}

using SameAsVst3AndLv2 = Tally;

TEST_F(SameAsVst3AndLv2, SteadySettingsAtEveryBlockSize)
{
    for (const Setting& s : settings)
        for (size_t block : blockSizes) {
            SCOPED_TRACE(testing::Message() << s.cutoff << " Hz, " << s.gain << " dB, block " << block);
            // The block size doubles as the noise seed, so a size gets the same input under all
            // settings while different sizes get different noise.
            const std::vector<float> in = signalFor(block, static_cast<uint32_t>(block));
            // The empty last member means no automation points, so blocks are cut by size alone.
            const Playback playback{48000, block, lv2test::shelfValues(s.cutoff, s.gain), {}};
            const std::vector<lv2test::Block> blocks = cutBlocks(in.size(), playback);
            // Rendered once and compared twice: both references get the block list cut above,
            // while the CLAP side takes the playback itself.
            const std::vector<float> clap = renderClap(in, playback);
            compare(clap, renderVst3(in, playback.rate, blocks), "VST 3");
            compare(clap, renderLv2(in, playback.rate, blocks), "LV2");
        }
}

TEST_F(SameAsVst3AndLv2, SteadySettingsAtEveryRate)
{
    for (double rate : rates)
        for (const Setting& s : settings)
            for (size_t block : {size_t{1}, size_t{512}, size_t{4096}}) {
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz rate, " << s.cutoff << " Hz, " << s.gain << " dB, block " << block);
                const std::vector<float> in = signalFor(block, 3);
                const Playback playback{rate, block, lv2test::shelfValues(s.cutoff, s.gain), {}};
                const std::vector<lv2test::Block> blocks = cutBlocks(in.size(), playback);
                const std::vector<float> clap = renderClap(in, playback);
                compare(clap, renderVst3(in, rate, blocks), "VST 3");
                compare(clap, renderLv2(in, rate, blocks), "LV2");
            }
}

using SampleAccurate = Tally;

// The CLAP render gets the change as an event inside a block, while the VST 3 render gets a block
// list cut at that frame. Equal bits show that the event acts on exactly its own frame.
TEST_F(SampleAccurate, AGainEventAtFrame100OfA512FrameBlock)
{
    const std::vector<float> in = lv2test::noise(512 * 4, 0.8f, 100);
    const Playback playback{48000, 512, test::Values::defaults(), {{100, gainId, 12}}};
    const std::vector<lv2test::Block> blocks = cutBlocks(in.size(), playback);
    // 2048 frames make four blocks of 512. The point splits the first into 100 and 412 frames,
    // which gives five.
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[0].samples, 100u);
    EXPECT_EQ(blocks[1].samples, 412u);
    const std::vector<float> clap = renderClap(in, playback);
    compare(clap, renderVst3(in, 48000, blocks), "VST 3");
    // Untouched before frame 100 (Gain 0 dB is transparent), shaped after it.
    EXPECT_EQ(test::firstDifference(clap, in), 100);
}

TEST_F(SampleAccurate, PointsAnywhereInTheBlockAsTheOtherFormatsCutAtThem)
{
    // One generator with a fixed seed runs through all ten combinations, so a run is repeatable
    // but each combination draws its own points. Adding or reordering a draw changes the points
    // that follow.
    std::mt19937 random(19);
    for (size_t block : {size_t{1}, size_t{7}, size_t{64}, size_t{512}, size_t{4096}})
        for (double rate : {44100.0, 96000.0}) {
            SCOPED_TRACE(testing::Message() << "block " << block << ", rate " << rate);
            const std::vector<float> in = lv2test::noise(block * 3 + 5000, 0.8f, 7);
            Playback playback{rate, block, lv2test::shelfValues(700, -3), {}};
            // Steps of 1 to 900 frames keep the points in ascending order and put none at frame 0,
            // where the starting values already hold.
            for (size_t frame = 1 + random() % 900; frame < in.size(); frame += 1 + random() % 900) {
                const bool cutoff = random() % 2;
                // Cutoff is spread evenly on a logarithmic scale: a draw of 500 gives 20 *
                // 1000^0.5, about 632 Hz, and the top draw of 999 stays just under 20000. Gain
                // runs from -20 to 19.99 dB.
                const float plain = cutoff ? 20.0f * std::pow(1000.0f, static_cast<float>(random() % 1000) / 1000)
                                           : static_cast<float>(random() % 4000) / 100 - 20;
                playback.points.push_back({frame, cutoff ? cutoffId : gainId, plain});
                if (random() % 4 == 0)  // both at one frame
                    playback.points.push_back({frame, cutoff ? gainId : cutoffId, cutoff ? 5.0f : 3000.0f});
            }
            const std::vector<lv2test::Block> blocks = cutBlocks(in.size(), playback);
            const std::vector<float> clap = renderClap(in, playback);
            compare(clap, renderVst3(in, rate, blocks), "VST 3");
            compare(clap, renderLv2(in, rate, blocks), "LV2");
        }
}

TEST_F(SampleAccurate, EventsAtTheFirstAndLastFrameOfEveryBlock)
{
    const size_t block = 256;
    const std::vector<float> in = lv2test::noise(block * 8, 0.8f, 21);
    Playback playback{48000, block, lv2test::shelfValues(2000, 6), {}};
    for (size_t at = 0; at < in.size(); at += block) {
        // Frame 0 is left out because the starting values cover it. Elsewhere the remainder by 3
        // cycles the gain: 256 gives 0 dB, 512 gives 4 and 768 gives -4.
        if (at > 0)
            playback.points.push_back({at, gainId, static_cast<float>(at % 3) * 4 - 4});
        // The point at frame 255 leaves a piece of a single frame before the next block starts
        // with a gain change of its own.
        playback.points.push_back({at + block - 1, cutoffId, 200.0f + static_cast<float>(at)});
    }
    const std::vector<lv2test::Block> blocks = cutBlocks(in.size(), playback);
    compare(renderClap(in, playback), renderVst3(in, 48000, blocks), "VST 3");
}

}  // namespace
}  // namespace claptest
