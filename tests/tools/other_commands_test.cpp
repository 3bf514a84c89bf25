// `info` reports what the module says about itself; `generate` writes the
// signals README's first command feeds the plug-in; `demo` is that command;
// `--version` says what the tool is and which plug-in formats it loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include "host/text.h"
#include "tests/support/bundle.h"
#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using Json = nlohmann::json;

// Loads the same module in the test's own process and asks its controller directly, so the
// expected values come from the plug-in and not from a copied table. The calls go through lpVtbl
// because the interfaces are C structs with a function table, which take the object as first
// argument.
TEST(Info, ReportsTheParametersAsTheControllerDoes)
{
    const tooltest::ToolRun run = tooltest::runTool({"info", tooltest::bundle(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json json = Json::parse(run.out);
    auto instance = test::instance();
    IEditController* c = instance->controller;
    // Must hold before the loop, which uses the controller's index i to pick the entry in the JSON
    // array.
    ASSERT_EQ(json["parameters"].size(), static_cast<size_t>(c->lpVtbl->getParameterCount(c)));
    for (int32_t i = 0; i < c->lpVtbl->getParameterCount(c); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(c->lpVtbl->getParameterInfo(c, i, &info), kResultOk);
        const Json& p = json["parameters"][static_cast<size_t>(i)];
        EXPECT_EQ(p["id"], info.id);
        EXPECT_EQ(p["title"], host::toUtf8(info.title));
        EXPECT_EQ(p["units"], host::toUtf8(info.units));
        // The ends of the range are the plain values at normalized 0 and 1. The doubles are
        // compared exactly, so the tool has to write enough digits for each number to read back
        // unchanged.
        EXPECT_EQ(p["minimum"].get<double>(), c->lpVtbl->normalizedParamToPlain(c, info.id, 0));
        EXPECT_EQ(p["maximum"].get<double>(), c->lpVtbl->normalizedParamToPlain(c, info.id, 1));
        EXPECT_EQ(p["defaultNormalized"].get<double>(), info.defaultNormalizedValue);
        String128 text{};
        c->lpVtbl->getParamStringByValue(c, info.id, info.defaultNormalizedValue, text);
        EXPECT_EQ(p["defaultText"], host::toUtf8(text));
    }
    // The loop would pass with the parameters in any order both sides share; these two lines pin
    // Cutoff as first and Gain as second.
    EXPECT_EQ(json["parameters"][0]["title"], "Cutoff");
    EXPECT_EQ(json["parameters"][1]["title"], "Gain");
}

TEST(Info, ReportsOneMonoBusEachWayAndBothClasses)
{
    const tooltest::ToolRun run = tooltest::runTool({"info", tooltest::bundle(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json json = Json::parse(run.out);
    // The entries are read by position: input before output, and further down the processor class
    // before the controller class.
    ASSERT_EQ(json["buses"].size(), 2u);
    EXPECT_EQ(json["buses"][0]["direction"], "input");
    EXPECT_EQ(json["buses"][0]["name"], "Input");
    EXPECT_EQ(json["buses"][1]["name"], "Output");
    for (const Json& bus : json["buses"]) {
        EXPECT_EQ(bus["media"], "audio");
        EXPECT_EQ(bus["channels"], 1);
    }
    ASSERT_EQ(json["classes"].size(), 2u);
    EXPECT_EQ(json["classes"][0]["category"], "Audio Module Class");
    EXPECT_EQ(json["classes"][1]["category"], "Component Controller Class");
    EXPECT_EQ(json["factory"]["vendor"], "Velkaran");
}

TEST(Info, ThePlainTextNamesTheRanges)
{
    const tooltest::ToolRun run = tooltest::runTool({"info", tooltest::bundle()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("range 20 to 20000 Hz"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("range -20 to 20 dB"), std::string::npos) << run.out;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; format is libsndfile's container and encoding joined by a
// bitwise or.
struct GenerateCase {
    const char* name;
    const char* kind;
    const char* file;
    int format;
};

// gtest finds this overload through the argument's namespace and prints the row's name in its
// messages. Without it a failure would show the raw bytes of the struct.
void PrintTo(const GenerateCase& c, std::ostream* os)
{
    *os << c.name;
}

class Generate : public testing::TestWithParam<GenerateCase> { };

// The rate, length and level are passed as options and then measured in the written file: 44100
// samples a second for 1.5 s must give 66150 samples, neither one more for the end point nor one
// less from rounding.
TEST_P(Generate, WritesAMonoSignalOfTheRateLengthAndLevelAsked)
{
    tooltest::ScratchFolder folder;
    const tooltest::ToolRun run = tooltest::runTool({"generate", GetParam().kind, folder / GetParam().file, "--rate",
                                                     "44100", "--seconds", "1.5", "--level", "-12"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const tooltest::AudioData data = tooltest::readAudio(folder / GetParam().file);
    EXPECT_EQ(data.format, GetParam().format);
    EXPECT_EQ(data.sampleRate, 44100);
    EXPECT_EQ(data.channels, 1);
    EXPECT_EQ(data.samples.size(), 66150u);
    float peak = 0;
    for (float s : data.samples)
        peak = std::max(peak, std::fabs(s));
    // The level is the peak relative to full scale: -12 dB is a peak of about 0.251, and the
    // tolerance of 0.1 dB admits about 0.248 to 0.254. The loop takes absolute values, so a
    // negative peak counts as well.
    EXPECT_NEAR(20 * std::log10(peak), -12, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Generate,
    testing::Values(GenerateCase{"SweepAsFloatWav", "sweep", "s.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                    GenerateCase{"NoiseAsFlac", "noise", "n.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24}),
    [](const testing::TestParamInfo<GenerateCase>& info) { return std::string(info.param.name); });

TEST(GenerateNoise, IsTheSameForTheSameSeedOnly)
{
    tooltest::ScratchFolder folder;
    // Files a and b share seed 4 and c has seed 5. The first entry spells out std::pair to give
    // the list its element type; the other two are converted to it.
    for (const auto& [file, seed] : {std::pair{"a.wav", "4"}, {"b.wav", "4"}, {"c.wav", "5"}})
        ASSERT_EQ(tooltest::runTool({"generate", "noise", folder / file, "--seconds", "0.1", "--seed", seed}).exitCode,
                  0);
    const auto a = tooltest::readAudio(folder / "a.wav").samples;
    EXPECT_EQ(a, tooltest::readAudio(folder / "b.wav").samples);
    EXPECT_NE(a, tooltest::readAudio(folder / "c.wav").samples);
}

// The demo folder does not exist beforehand, so the command has to create it. The list is compared
// whole, so a leftover or extra file fails the test.
TEST(Demo, WritesSignalRenderAndResponseAndPrintsTheGainAtFiftyHertzOneAndTenKilohertz)
{
    tooltest::ScratchFolder folder;
    const tooltest::ToolRun run = tooltest::runTool({"demo", tooltest::bundle(), "--out", folder / "demo"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(tooltest::ScratchFolder::namesIn(folder.path() / "demo"),
              (std::vector<std::string>{"response.csv", "response.png", "response.svg", "shelved.wav", "sweep.wav"}));
    // The gains are matched as prefixes: +5.9 accepts 5.90 to 5.99. Together they show a low
    // shelf, with nearly the full 6 dB at the bottom and nothing at the top.
    for (const char* line : {"gain at 50 Hz: +5.9", "gain at 1000 Hz: +1.2", "gain at 10000 Hz: +0.0"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " missing from:\n" << run.out;
    const tooltest::AudioData in = tooltest::readAudio(folder / "demo/sweep.wav");
    const tooltest::AudioData out = tooltest::readAudio(folder / "demo/shelved.wav");
    EXPECT_EQ(in.samples.size(), out.samples.size());
    // Equal length with different samples shows that the render went through the filter and was
    // not a plain copy.
    EXPECT_NE(in.samples, out.samples);
}

TEST(Version, NamesTheToolItsVersionAndThePluginFormatsItLoads)
{
    const tooltest::ToolRun run = tooltest::runTool({"--version"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The newline is part of the match, so nothing may follow the version on its line.
    EXPECT_NE(run.out.find("shelvix-host 1.3.0.1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("plug-in formats: VST 3, CLAP"), std::string::npos) << run.out;
}

}  // namespace

// Only Cutoff is given, so Gain has to come from the demo's own settings. No --out is passed
// either, which leaves the choice of folder to the command.
TEST(Demo, KeepsItsOtherSettingAndWritesUnderTheCurrentFolder)
{
    tooltest::ScratchFolder folder;
    const tooltest::ToolRun run =
        tooltest::runTool({"demo", tooltest::bundle(), "--set", "Cutoff=2000"}, folder.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Cutoff 2 kHz, Gain 6 dB"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("gain at 50 Hz: +6.00"), std::string::npos) << "Gain stays at the demo's 6 dB:\n" << run.out;
    // The output folder must appear in the tool's working directory, and the last check makes sure
    // that none was made beside the bundle instead.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"shelvix-demo"});
    const std::filesystem::path bundleFolder = std::filesystem::path(tooltest::bundle()).parent_path();
    EXPECT_FALSE(std::filesystem::exists(bundleFolder / "shelvix-demo"));
}
