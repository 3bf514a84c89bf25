// `render` gives the same bits whichever format of the plug-in it loads:
// the CLAP module and the LV2 bundle (through lilv) against the VST 3
// bundle, on a file of several channels, one instance per channel of the
// mono plug-in, with automation on the blocks' edges and inside them.
#include <gtest/gtest.h>

#include <cstring>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::readAudio;
using tooltest::runTool;

struct FormatCase {
    const char* name;
    std::string bundle;  // "" where this build makes none
    std::string plugin;  // --plugin, if given
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderFormats : public testing::TestWithParam<FormatCase> { };

TEST_P(RenderFormats, GiveTheVst3BundlesBitsOnEveryChannel)
{
    const FormatCase& c = GetParam();
    if (c.bundle.empty())
        GTEST_SKIP() << "this build makes no " << c.name;
    tooltest::ScratchFolder folder;
    constexpr int channels = 3;
    std::vector<float> input = tooltest::noise(channels * 15000, 0.5f, 9);
    for (size_t i = 1; i < input.size(); i += channels)
        input[i] *= 0.05f;  // channels that differ, so that shared filter memory would show
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, channels, input);
    auto render = [&](const std::string& bundle, const std::string& plugin, const std::string& out) {
        std::vector<std::string> arguments = {
            "render", bundle,       folder / "in.wav",          out,          "--block",
            "129",    "--automate", "Gain=0:-6,0.1s:12,0.2s:0", "--automate", "Cutoff=1000:80,2000:9000"};
        if (!plugin.empty())
            arguments.insert(arguments.end(), {"--plugin", plugin});
        const tooltest::ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readAudio(out);
    };
    const tooltest::AudioData expected = render(tooltest::bundle(), "", folder / "vst3.wav");
    const tooltest::AudioData got = render(c.bundle, c.plugin, folder / "other.wav");
    ASSERT_EQ(got.channels, channels);
    ASSERT_EQ(got.samples.size(), expected.samples.size());
    for (int k = 0; k < channels; ++k) {
        const std::vector<float> a = tooltest::channel(expected.samples, channels, k);
        const std::vector<float> b = tooltest::channel(got.samples, channels, k);
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "channel " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RenderFormats,
    testing::Values(FormatCase{"Clap", SHELVIX_CLAP_FILE, ""}, FormatCase{"Lv2", SHELVIX_LV2_BUNDLE, ""},
                    FormatCase{"Lv2ByUri", SHELVIX_LV2_BUNDLE, "https://velkaran.example/plugins/shelvix"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// moduleinfo.json is VST 3's: the other formats' bundles are told so, and nothing is written.
TEST(ModuleInfoOfOtherFormats, IsRefusedInOneLine)
{
    for (const std::string& bundle : {std::string(SHELVIX_CLAP_FILE), std::string(SHELVIX_LV2_BUNDLE)}) {
        if (bundle.empty())
            continue;
        SCOPED_TRACE(bundle);
        tooltest::ScratchFolder folder;
        const tooltest::ToolRun run = tooltest::runTool({"moduleinfo", bundle, "-o", folder / "m.json"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("it has no VST 3 factory"), std::string::npos) << run.err;
        EXPECT_EQ(folder.names(), std::vector<std::string>{});
    }
}

}  // namespace
