// `render` warns, and still renders, where a setting cannot do what it says:
// automation points past the file's end, a Cutoff at or above the file's
// Nyquist frequency.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

struct WarningCase {
    const char* name;
    int sampleRate;  // the file lasts 0.1 s
    std::vector<std::string> options;
    std::vector<std::string> warning;  // parts of the one warning line; empty for none
};

void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderWarnings : public testing::TestWithParam<WarningCase> { };

TEST_P(RenderWarnings, SayWhatTheSettingCannotDo)
{
    const WarningCase& c = GetParam();
    tooltest::ScratchFolder folder;
    // A tenth of the rate in samples gives the same length in each case: 4800 at 48000 Hz, 200 at
    // 2000 Hz.
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.sampleRate, 1,
                         tooltest::noise(static_cast<size_t>(c.sampleRate / 10), 0.5f, 2));
    std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const tooltest::ToolRun run = tooltest::runTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With no warning expected, stderr must be empty, so an unrelated message fails the case too.
    if (c.warning.empty()) {
        EXPECT_EQ(run.err, "");
        return;
    }
    EXPECT_TRUE(run.err.starts_with("shelvix-host: warning: ")) << run.err;
    // One newline means one warning in all, even where two points lie past the end.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Each part is searched from the start of the text, so their order is not checked.
    for (const std::string& part : c.warning)
        EXPECT_NE(run.err.find(part), std::string::npos) << "'" << part << "' missing from: " << run.err;
}

// Several cases sit right at a limit. At 8000 Hz the Nyquist frequency is 4000 Hz: 4k warns and
// 3.9k does not. In a file of 100 ms, the points at 1 s and 2 s are the 2 past the end, while a
// point at exactly 100 ms is inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderWarnings,
    testing::Values(
        WarningCase{"PointsPastTheEnd",
                    48000,
                    {"--automate", "Gain=0:0,50ms:6,1s:12,2s:0"},
                    {"--automate Gain", "2 points", "past the end", "0.100 s"}},
        WarningCase{"APointAtTheEndIsInside", 48000, {"--automate", "Gain=0:0,100ms:12"}, {}},
        WarningCase{"CutoffAtNyquist", 8000, {"--set", "Cutoff=4k"}, {"Cutoff 4 kHz", "Nyquist", "8000 Hz"}},
        WarningCase{"CutoffAutomatedAboveNyquist",
                    8000,
                    {"--automate", "Cutoff=0:1k,50ms:6k"},
                    {"Cutoff", "6 kHz", "Nyquist"}},
        WarningCase{"DefaultCutoffAtNyquist", 2000, {}, {"Cutoff 1 kHz", "Nyquist"}},
        WarningCase{"CutoffBelowNyquist", 8000, {"--set", "Cutoff=3.9k"}, {}}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

}  // namespace
