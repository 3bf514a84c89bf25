// `render` on a multichannel file runs one plug-in instance per channel, as
// a DAW runs a mono effect on a stereo track: every channel of the output is
// bit for bit the mono render of that channel alone.
#include <gtest/gtest.h>

#include <cstring>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::readAudio;
using tooltest::runTool;

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(RenderChannels, EachChannelIsItsOwnMonoRender)
{
    tooltest::ScratchFolder folder;
    constexpr int channels = 3;
    std::vector<float> input = tooltest::noise(channels * 12000, 0.5f, 5);
    for (size_t i = 0; i < input.size(); i += channels)
        input[i] *= 0.1f;  // channels that differ, so that shared filter memory would show
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, channels, input);
    const std::vector<std::string> settings = {"--set",   "Cutoff=300", "--automate", "Gain=0:0,0.1s:12,0.2s:-6",
                                               "--block", "100"};
    auto render = [&](const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.wav", out};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const tooltest::ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readAudio(out);
    };
    const tooltest::AudioData all = render(folder / "all.wav", {});
    ASSERT_EQ(all.channels, channels);
    for (int c = 0; c < channels; ++c) {
        const tooltest::AudioData mono =
            render(folder / ("ch" + std::to_string(c) + ".wav"), {"--channel", std::to_string(c + 1)});
        EXPECT_EQ(mono.channels, 1);
        EXPECT_TRUE(sameBits(tooltest::channel(all.samples, channels, c), mono.samples)) << "channel " << c + 1;
    }
}

}  // namespace
