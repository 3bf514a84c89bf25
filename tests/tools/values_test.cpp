// Values typed with their units mean what the plain numbers mean: the same
// bits out of `render` for "--set Cutoff=2.5kHz" as for "--set Cutoff=2500".
#include <gtest/gtest.h>

#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

// Each list holds whole command-line arguments, the flag and its value apart, so one case can mix
// several options. gtest requires name to be unique in the suite and made of letters, digits and
// underscores.
struct UnitCase {
    const char* name;
    std::vector<std::string> withUnits, plain;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const UnitCase& c, std::ostream* os)
{
    *os << c.name;
}

class Units : public testing::TestWithParam<UnitCase> { };

TEST_P(Units, RenderAsThePlainNumbers)
{
    tooltest::ScratchFolder folder;
    // 9600 samples at 48 kHz last 0.2 s, so the automation point at 0.1s (sample 4800) falls
    // inside the input.
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, tooltest::noise(9600, 0.5f, 8));
    auto render = [&](const std::string& out, const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.wav", folder / out};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const tooltest::ToolRun run = tooltest::runTool(arguments);
        // EXPECT, not ASSERT: ASSERT's bare return would not compile in a lambda that returns
        // samples.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return tooltest::readAudio(folder / out).samples;
    };
    // The comparison has no tolerance, so a unit parsed to a slightly different number can fail
    // the case.
    EXPECT_EQ(render("units.wav", GetParam().withUnits), render("plain.wav", GetParam().plain));
}

// HertzAnyCase also spells the parameter name in lower case, so it covers names as well as units.
INSTANTIATE_TEST_SUITE_P(
    Values, Units,
    testing::Values(UnitCase{"KiloShort", {"--set", "Cutoff=1k"}, {"--set", "Cutoff=1000"}},
                    UnitCase{"Kilohertz", {"--set", "Cutoff=2.5kHz"}, {"--set", "Cutoff=2500"}},
                    UnitCase{"HertzWithASpace", {"--set", "Cutoff=500 Hz"}, {"--set", "Cutoff=500"}},
                    UnitCase{"HertzAnyCase", {"--set", "cutoff=1.5KHZ"}, {"--set", "Cutoff=1500"}},
                    UnitCase{"HertzLowerCase", {"--set", "Cutoff=500hz"}, {"--set", "Cutoff=500"}},
                    UnitCase{"Decibels", {"--set", "Gain=-6dB"}, {"--set", "Gain=-6"}},
                    UnitCase{"DecibelsLowerCase", {"--set", "Gain=6db"}, {"--set", "Gain=6"}},
                    UnitCase{"AutomationPoints",
                             {"--automate", "Cutoff=0:200Hz,0.1s:4k", "--automate", "Gain=0:3dB,4800:-9dB"},
                             {"--automate", "Cutoff=0:200,0.1s:4000", "--automate", "Gain=0:3,4800:-9"}}),
    [](const testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

}  // namespace
