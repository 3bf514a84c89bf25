// `render` with fixed settings: the file it writes holds exactly what the
// engine makes of the same samples, whatever the rate, block size, format
// or channel.
#include <gtest/gtest.h>

#include <cstring>
#include <sndfile.h>

#include "metadata/parameters.h"
#include "tests/support/bundle.h"
#include "tests/support/exact_numbers.h"
#include "tests/tools/audio_samples.h"
#include "tests/tools/reference_shelf.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::readAudio;
using tooltest::runTool;

using test::firstDifference;

// Cutoff and gain stay text so that the tool parses them as typed, such as "3e3" or "+12"; the
// test reads the same text with std::stod.
struct RenderCase {
    const char* name;
    int sampleRate;
    const char* cutoff;  // as typed after --set Cutoff=
    const char* gain;
    int block;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RenderCase; without it a failure prints the struct's raw bytes.
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderWithSettings : public testing::TestWithParam<RenderCase> { };

TEST_P(RenderWithSettings, EqualsTheEngineOnTheSameSamplesBitForBit)
{
    const RenderCase& c = GetParam();
    tooltest::ScratchFolder folder;
    // Half a second of mono: 11025 samples at 22050 Hz, which blocks of 37 do not divide evenly,
    // so the last block holds just 36.
    const std::vector<float> input = tooltest::noise(static_cast<size_t>(c.sampleRate / 2), 0.7f, 7);
    // Float samples in the file avoid rounding to integers, which an exact comparison could not
    // survive.
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.sampleRate, 1, input);

    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "--set",
                                           std::string("Cutoff=") + c.cutoff, "--set", std::string("Gain=") + c.gain,
                                           "--block", std::to_string(c.block)});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto instance = test::instance();
    // The comparison is exact, so the typed numbers reach the reference through a plug-in instance
    // and the parameter's range, not straight from std::stod.
    const float cutoff = tooltest::pluginPlain(*instance, dataCutoffParameterId, std::stod(c.cutoff), 20, 20000);
    const float gain = tooltest::pluginPlain(*instance, dataGainParameterId, std::stod(c.gain), -20, 20);
    tooltest::ReferenceShelf shelf(static_cast<float>(c.sampleRate), cutoff, gain);
    // The reference gets the whole input in one call, whatever c.block is, so a render that
    // depended on the block size would differ here.
    const std::vector<float> expected = shelf.process(input);

    const tooltest::AudioData output = readAudio(folder / "out.wav");
    EXPECT_EQ(output.sampleRate, c.sampleRate);
    EXPECT_EQ(output.channels, 1);
    EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(firstDifference(output.samples, expected), -1);
}

// The cases take both ends of each range, 20 and 20000 Hz, -20 and 20 dB, and blocks from 1 to
// 4096 samples. GoogleTest needs the names unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Settings, RenderWithSettings,
                         testing::Values(RenderCase{"Cutoff500Gain6At48k", 48000, "500", "6", 512},
                                         RenderCase{"LowestCutoffFullCutAt44k1", 44100, "20", "-20", 64},
                                         RenderCase{"HighestCutoffFullBoostAt96k", 96000, "20000", "20", 4096},
                                         RenderCase{"OddValuesAndBlocksAt22k05", 22050, "1234.5", "-7.25", 37},
                                         RenderCase{"OneSampleBlocksAt8k", 8000, "300", "+12", 1},
                                         RenderCase{"UnusualRate", 37800, "3e3", "0.5", 300}),
                         [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

TEST(Render, AtTheDefaultsLeavesSixteenBitSamplesUnchanged)
{
    // The shelf is exactly transparent at 0 dB, so the file must come back as
    // it went in: no scaling asymmetry between reading and writing integers.
    tooltest::ScratchFolder folder;
    std::vector<float> input = tooltest::noise(20000, 1.0f, 3);
    input[0] = -1.0f;  // both ends of the 16-bit range
    // 1.0 would be 32768 steps, one more than a signed 16-bit sample can hold.
    input[1] = 32767.0f / 32768.0f;
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, input);
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Writing in.wav already rounded the noise to 16 bits, so the output is compared with that
    // file read back, not with the floats.
    const tooltest::AudioData in = readAudio(folder / "in.wav"), out = readAudio(folder / "out.wav");
    EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(out.integers, in.integers);
}

TEST(Render, KeepsTheInputsFormatAndCountsClipping)
{
    tooltest::ScratchFolder folder;
    const std::vector<float> input(4800, 0.5f);  // DC: a +20 dB shelf takes it to 5
    tooltest::writeAudio(folder / "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 1, input);
    const tooltest::ToolRun run =
        runTool({"render", tooltest::bundle(), folder / "in.flac", folder / "out.flac", "--set", "Gain=20"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("clipped"), std::string::npos) << run.err;
    const tooltest::AudioData out = readAudio(folder / "out.flac");
    EXPECT_EQ(out.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    EXPECT_EQ(out.samples.size(), input.size());
    // A 24-bit sample sits in the top bits of a 32-bit integer: the largest, 0x7FFFFF, moves up
    // eight bits to 0x7FFFFF00. The last sample is taken because the filter has settled by then.
    EXPECT_EQ(out.integers.back(), 0x7FFFFF00) << "clipped to full scale, not wrapped";
}

TEST(Render, FiltersTheChosenChannelOfAStereoFile)
{
    tooltest::ScratchFolder folder;
    // Interleaved: 9000 frames of two samples.
    const std::vector<float> stereo = tooltest::noise(2 * 9000, 0.5f, 11);
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, stereo);
    const tooltest::ToolRun run = runTool(
        {"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "--channel", "2", "--set", "Gain=-9"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto instance = test::instance();
    tooltest::ReferenceShelf shelf(48000, 1000.0f, tooltest::pluginPlain(*instance, dataGainParameterId, -9, -20, 20));
    const tooltest::AudioData out = readAudio(folder / "out.wav");
    EXPECT_EQ(out.channels, 1);
    // --channel counts from 1 and the helper from 0, so 2 there and 1 here are the same channel.
    EXPECT_EQ(firstDifference(out.samples, shelf.process(tooltest::channel(stereo, 2, 1))), -1);
}

}  // namespace
