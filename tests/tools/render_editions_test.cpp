// The multichannel editions through `render`, `info`, `response` and
// `demo`: a file of N channels goes through one instance of the edition,
// bit for bit the mono bundle's render of each channel alone; a channel
// count the edition refuses is one line of error and no file; a CLAP module
// or LV2 bundle that holds both editions lists both and takes --plugin.
// Each case runs where this build holds the edition.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::readAudio;
using tooltest::runTool;

// Each row of the table at the end is a set of facts about one edition, and the parameterised
// tests turn it into command lines for the tool, judging the exit code, the printed text and the
// files written. SetUp probes the edition first and skips the case if it does not load, so the
// test bodies take its presence for granted. Inputs and outputs share the fixture's scratch
// folder, and the mono bundle's result is the reference wherever numbers are compared. The last
// test stands outside the fixture, because it is about bundles and not about one edition.
struct Edition {
    const char* name;
    std::string bundle;
    std::string plugin;      // --plugin, if the bundle holds several
    std::vector<int> taken;  // channel counts it takes
    int refused;             // one it does not
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the struct's raw bytes.
void PrintTo(const Edition& e, std::ostream* os)
{
    *os << e.name;
}

const char* const kStereoClapId = "example.velkaran.shelvix.stereo";
const char* const kStereoLv2Uri = "https://velkaran.example/plugins/shelvix-stereo";

// Whether the bundle holds the edition, as `info` finds it.
bool present(const Edition& e)
{
    if (e.bundle.empty() || !std::filesystem::exists(e.bundle))
        return false;
    std::vector<std::string> arguments = {"info", e.bundle};
    if (!e.plugin.empty())
        arguments.insert(arguments.end(), {"--plugin", e.plugin});
    // Any non-zero exit counts as absent, and SetUp then skips the case.
    return runTool(arguments).exitCode == 0;
}

// Takes the arguments by value, so callers can pass a braced list and go on appending to the
// result. With an empty plugin the list comes back unchanged.
std::vector<std::string> withPlugin(std::vector<std::string> arguments, const Edition& e)
{
    if (!e.plugin.empty())
        arguments.insert(arguments.end(), {"--plugin", e.plugin});
    return arguments;
}

class Editions : public testing::TestWithParam<Edition> {
protected:
    void SetUp() override
    {
        if (!present(GetParam()))
            GTEST_SKIP() << "this build holds no " << GetParam().name;
    }
    // A file of `channels` channels that differ, so that shared filter memory would show.
    std::string input(int channels)
    {
        std::vector<float> samples = tooltest::noise(static_cast<size_t>(channels) * 12000, 0.5f, 11);
        // Samples are interleaved, so i modulo the channel count is the channel: with 3 channels
        // the gains are 1, 1/2 and 1/3.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] *= 1.0f / static_cast<float>(1 + i % static_cast<size_t>(channels));
        // The count in the name keeps the inputs of one test apart when it loops over several
        // counts.
        const std::string path = folder / ("in" + std::to_string(channels) + ".wav");
        tooltest::writeAudio(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, channels, samples);
        return path;
    }
    tooltest::ScratchFolder folder;
};

TEST_P(Editions, RenderEveryChannelAsTheMonoBundleDoes)
{
    const Edition& e = GetParam();
    for (int channels : e.taken) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const std::string in = input(channels);
        // Read as sample positions, the points at 3000 and 9000 lie 200 and 600 samples into a
        // block of 700, so the automation moves inside blocks. The 12000 frames also end in a
        // short block of 100.
        const std::vector<std::string> settings = {"--set",   "Cutoff=250", "--automate", "Gain=0:0,3000:12,9000:-20",
                                                   "--block", "700"};
        std::vector<std::string> mono = {"render", tooltest::bundle(), in, folder / "mono.wav"};
        mono.insert(mono.end(), settings.begin(), settings.end());
        std::vector<std::string> edition = withPlugin({"render", e.bundle, in, folder / "edition.wav"}, e);
        edition.insert(edition.end(), settings.begin(), settings.end());
        const tooltest::ToolRun monoRun = runTool(mono), editionRun = runTool(edition);
        ASSERT_EQ(monoRun.exitCode, 0) << monoRun.err;
        ASSERT_EQ(editionRun.exitCode, 0) << editionRun.err;
        const tooltest::AudioData a = readAudio(folder / "mono.wav"), b = readAudio(folder / "edition.wav");
        ASSERT_EQ(b.channels, channels);
        // Must hold before the memcmp below, which reads a's length from both buffers.
        ASSERT_EQ(a.samples.size(), b.samples.size());
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would differ here.
        EXPECT_EQ(std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)), 0);
    }
}

TEST_P(Editions, RefuseAChannelCountTheyDoNotTakeInOneLineAndWriteNothing)
{
    const Edition& e = GetParam();
    const std::string in = input(e.refused);
    const tooltest::ToolRun run = runTool(withPlugin({"render", e.bundle, in, folder / "out.wav"}, e));
    EXPECT_EQ(run.exitCode, 1);
    // The singular "channel" matches both "1 channel" and "9 channels", as the refused counts
    // include 1.
    EXPECT_NE(run.err.find("does not take " + std::to_string(e.refused) + " channel"), std::string::npos) << run.err;
    // Exactly one newline, so a second message or a usage text after the error would fail.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
}

TEST_P(Editions, MeasureTheMonoBundlesResponseAndRunTheDemo)
{
    const Edition& e = GetParam();
    const std::vector<std::string> family = {"--set", "Gain=-12,6", "--set", "Cutoff=700"};
    std::vector<std::string> mono = {"response", tooltest::bundle(), "-o", folder / "mono.csv"};
    mono.insert(mono.end(), family.begin(), family.end());
    std::vector<std::string> edition = withPlugin({"response", e.bundle, "-o", folder / "edition.csv"}, e);
    edition.insert(edition.end(), family.begin(), family.end());
    const tooltest::ToolRun monoRun = runTool(mono), editionRun = runTool(edition);
    ASSERT_EQ(monoRun.exitCode, 0) << monoRun.err;
    ASSERT_EQ(editionRun.exitCode, 0) << editionRun.err;
    const std::string units[] = {" Hz", " dB", " kHz"};
    // Strips the units from both files, turning "700 Hz" into "700", so that one comparison serves
    // every format. Each erase shortens the text, so the search ends.
    auto bare = [&](std::string text) {  // CLAP declares no units
        for (const std::string& unit : units)
            for (size_t at; (at = text.find(unit)) != std::string::npos;)
                text.erase(at, unit.size());
        return text;
    };
    EXPECT_EQ(bare(tooltest::fileBytes(folder / "edition.csv")), bare(tooltest::fileBytes(folder / "mono.csv")));

    const tooltest::ToolRun demo = runTool(withPlugin({"demo", e.bundle, "--out", folder / "demo"}, e));
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    // Only the presence of the demo's files is checked, not their contents.
    for (const char* file : {"sweep.wav", "shelved.wav", "response.svg", "response.csv"})
        EXPECT_TRUE(std::filesystem::exists(folder / ("demo/" + std::string(file)))) << file;
}

TEST_P(Editions, InfoShowsTheLayoutsTheyTake)
{
    const Edition& e = GetParam();
    const tooltest::ToolRun text = runTool(withPlugin({"info", e.bundle}, e));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("  layouts: "), std::string::npos) << text.out;
    // Holds for every row because each takes 2 channels; a row without 2 in its taken list would
    // fail here.
    EXPECT_NE(text.out.find("2 channels, main"), std::string::npos) << text.out;
    const tooltest::ToolRun json = runTool(withPlugin({"info", e.bundle, "--json"}, e));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"layouts\""), std::string::npos);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. A refused count must not be among those taken; it may lie between them, as 3 does
// between 2 and 8.
INSTANTIATE_TEST_SUITE_P(Formats, Editions,
                         testing::Values(Edition{"Vst3Stereo", SHELVIX_STEREO_BUNDLE, "", {1, 2, 3, 6, 8}, 9},
                                         Edition{"ClapStereo", SHELVIX_CLAP_FILE, kStereoClapId, {1, 2, 8}, 3},
                                         Edition{"Lv2Stereo", SHELVIX_LV2_BUNDLE, kStereoLv2Uri, {2}, 1}),
                         [](const testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

// A module or bundle with both editions lists both, and loads the mono one
// unless --plugin names the other.
TEST(BothEditions, AreListedAndTheMonoOneIsTheDefault)
{
    const std::pair<std::string, std::string> bundles[] = {{SHELVIX_CLAP_FILE, kStereoClapId},
                                                           {SHELVIX_LV2_BUNDLE, kStereoLv2Uri}};
    int tried = 0;
    for (const auto& [bundle, stereo] : bundles) {
        // Asking for the stereo plug-in by name shows whether this bundle holds it; the other
        // bundle is still tried if not.
        if (bundle.empty() || runTool({"info", bundle, "--plugin", stereo}).exitCode != 0)
            continue;
        ++tried;
        SCOPED_TRACE(bundle);
        const tooltest::ToolRun info = runTool({"info", bundle});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        // The number before the identifier is matched too, so the stereo edition's place in the
        // list matters.
        EXPECT_NE(info.out.find("  1  " + stereo), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("1 channel, main"), std::string::npos) << "the mono plug-in is described";
        EXPECT_EQ(info.out.find("2 channels, main"), std::string::npos);
    }
    // One bundle with both editions is enough for the test to count as run.
    if (tried == 0)
        GTEST_SKIP() << "this build holds no bundle with both editions";
}

}  // namespace
