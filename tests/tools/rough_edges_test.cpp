// What a new user runs into at the edges: samples too loud for the filter's
// arithmetic, a comma in a number, numbers past a double's range, an
// automation file with a byte order mark or none of text, names that are
// empty, help that names every format, the progress bar after Ctrl-C.
#include <gtest/gtest.h>

#include <fstream>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::runTool;
using tooltest::ScratchFolder;

const int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Silence with one sample of `value` at sample 10.
void writeOneSample(const std::string& path, float value)
{
    std::vector<float> samples(100, 0.0f);
    // Sample 10 at 48000 Hz lies at 10 / 48000 = 0.0002 s, which the refusal rounds to "0.000 s";
    // the sample number is what tells the place.
    samples[10] = value;
    tooltest::writeAudio(path, kFloatWav, 48000, 1, samples);
}

TEST(RenderLoudInput, ASampleTooLargeForTheFilterIsNamedWithItsLevel)
{
    ScratchFolder folder;
    // Just under the largest float, about 3.4e38, so the file holds a finite value and the refusal
    // has to come from its size, not from an infinity.
    writeOneSample(folder / "in.wav", 3e38f);
    // The verdict must not depend on the gain: lowering the level by 12 dB does not make the
    // sample acceptable either.
    for (const char* gain : {"Gain=0", "Gain=12", "Gain=-12"}) {
        const tooltest::ToolRun run =
            runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "--set", gain});
        EXPECT_EQ(run.exitCode, 1) << gain;
        // The level is 20 * log10(3e38) = 769.5 dB over full scale.
        EXPECT_NE(run.err.find("the input sample at 0.000 s (sample 10) is 3e+38 (+769.5 dBFS), past about 1e+34"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(folder / "out.wav" + " was not written"), std::string::npos) << run.err;
    }
    // Loud beyond any signal, yet within what it holds: 0 dB gives it back.
    writeOneSample(folder / "in.wav", 1e30f);
    // This reads the in.wav rewritten just above. The samples are compared for exact equality, so
    // even a rounding error in the last bit would fail.
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(tooltest::readAudio(folder / "out.wav").samples, tooltest::readAudio(folder / "in.wav").samples);
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;  // after the command and the bundle; "IN" and "OUT" are files
    const char* message;
};

// googletest finds this overload by argument-dependent lookup and prints the case's name; without
// it a failure would show the struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedNumber : public testing::TestWithParam<RefusedCase> { };

TEST_P(RefusedNumber, IsAUsageErrorThatSaysWhy)
{
    ScratchFolder folder;
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, tooltest::noise(480, 0.5f, 1));
    std::vector<std::string> arguments;
    // Only a whole argument equal to "IN" or "OUT" is replaced by a path. An empty one passes
    // through unchanged, which AnEmptyOut relies on.
    for (const std::string& a : GetParam().arguments)
        arguments.push_back(a == "IN" ? folder / "in.wav" : a == "OUT" ? folder / "out.wav" : a);
    // Each case's list begins with the command, so the bundle goes in second: {"render", "IN",
    // "OUT"} is run as render, bundle, in.wav, out.wav. An empty list would make begin() + 1
    // invalid.
    arguments.insert(arguments.begin() + 1, tooltest::bundle());
    const tooltest::ToolRun run = runTool(arguments);
    // A usage error exits with 2, unlike the 1 of a render that fails on its input's samples.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // The refusal must come before anything is created, so neither an output nor a temporary file
    // may be left beside the input.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

// "1,000" can mean 1000 or 1.000, so its message offers both, while "6,5" can only be a decimal
// comma. Where commas separate a list, "50,1,000" would quietly become 50, 1 and 0, hence the
// refusal. 1e309 and -1e400 lie past a double's limit of about 1.8e308, yet must be reported as
// out of the parameter's range. The last argument turns each case's name into the test's suffix,
// so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedNumber,
    testing::Values(
        RefusedCase{"ThousandsInASetting",
                    {"render", "IN", "OUT", "--set", "Cutoff=1,000"},
                    "'1,000' is not a number: a number takes no thousands separator (1000), and its decimal mark is a "
                    "point (1.000)"},
        RefusedCase{"ThousandsWithAUnit", {"render", "IN", "OUT", "--set", "Cutoff=12,000Hz"}, "(12000Hz)"},
        RefusedCase{"DecimalComma", {"render", "IN", "OUT", "--set", "Gain=6,5"}, "the decimal mark is a point (6.5)"},
        RefusedCase{"ThousandsInTheReadings",
                    {"response", "--at", "50,1,000", "-o", "OUT"},
                    "--at 50,1,000: a comma separates the frequencies, so 1,000 would be two of them; a number takes "
                    "no thousands separator (1000)"},
        RefusedCase{"ThousandsInAFamilyOfCurves",
                    {"response", "--set", "Cutoff=500,10,000", "-o", "OUT"},
                    "so 10,000 would be two of them"},
        RefusedCase{"PastTheLargestDouble",
                    {"render", "IN", "OUT", "--set", "Cutoff=1e309"},
                    "--set Cutoff=1e309 is outside the range of Cutoff: 20 to 20000 Hz"},
        RefusedCase{"PastTheLargestNegativeDouble",
                    {"render", "IN", "OUT", "--automate", "Gain=0:-1e400"},
                    "is outside the range of Gain"},
        RefusedCase{"AnEmptyOut", {"render", "IN", ""}, "the output's file name is empty"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// 1e-320 is below the smallest normal double, about 2.2e-308, and 1e-400 is below even the
// smallest subnormal, about 4.9e-324. Conversions such as strtod may report a range error for
// both, which must not be taken for a number that is too large.
TEST(RenderTinyNumbers, ASubnormalGainIsZeroDecibels)
{
    ScratchFolder folder;
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, tooltest::noise(480, 0.5f, 1));
    for (const char* gain : {"Gain=1e-320", "Gain=1e-400", "Gain=-1e-320"}) {
        const tooltest::ToolRun run =
            runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "--set", gain});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The negative value has to show as "0 dB" too, without a minus sign. The report is needed
        // here, so these runs leave out -q.
        EXPECT_NE(run.out.find("Gain 0 dB;"), std::string::npos) << run.out;
        EXPECT_EQ(tooltest::readAudio(folder / "out.wav").samples, tooltest::readAudio(folder / "in.wav").samples);
    }
}

TEST(AutomationFile, AByteOrderMarkIsAcceptedAndABinaryFileQuotedPrintably)
{
    ScratchFolder folder;
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, tooltest::noise(4800, 0.5f, 1));
    // The three bytes are UTF-8's byte order mark. The hex escape ends before "Gain" because G is
    // no hex digit. The line also ends in CR LF, so the carriage return must not become part of
    // the last value.
    std::ofstream(folder / "bom.txt", std::ios::binary) << "\xEF\xBB\xBFGain=0:0,4000:12\r\n";
    const tooltest::ToolRun file = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "file.wav",
                                            "--automate-file", folder / "bom.txt", "-q"});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    ASSERT_EQ(runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "line.wav", "--automate",
                       "Gain=0:0,4000:12"})
                  .exitCode,
              0);
    EXPECT_EQ(tooltest::readAudio(folder / "file.wav").samples, tooltest::readAudio(folder / "line.wav").samples);

    // The literal is split after \x7f because the E of "ELF" is a hex digit and would be read into
    // the escape. The length of 14 is given because the string would otherwise end at its zero
    // byte, the seventh.
    std::ofstream(folder / "binary.txt", std::ios::binary) << std::string("\x7f"
                                                                          "ELF\x02\x01\x00\x1b[2J\xff\xfe=",
                                                                          14);
    const tooltest::ToolRun binary = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav",
                                              "--automate-file", folder / "binary.txt"});
    EXPECT_EQ(binary.exitCode, 2);
    // The zero byte must not cut the quotation short, and the escape sequence, which would clear a
    // terminal, has to arrive as text.
    EXPECT_NE(binary.err.find("line 1, expects NAME=VALUE, not '\\x7fELF\\x02\\x01\\x00\\x1b[2J\\xff\\xfe='"),
              std::string::npos)
        << binary.err;
    // The last byte is left out, as it may be the closing newline; any earlier newline fails, so
    // the message must be one line. Writing i + 1 < size() keeps an empty string from wrapping
    // around. The cast is needed where char is signed, since 0xff would otherwise compare as -1.
    for (size_t i = 0; i + 1 < binary.err.size(); ++i)
        EXPECT_TRUE(static_cast<unsigned char>(binary.err[i]) >= 0x20 && binary.err[i] != 0x7f) << "byte " << i;
}

TEST(Help, NamesEveryPluginFormat)
{
    const tooltest::ToolRun top = runTool({"--help"});
    ASSERT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("VST 3, CLAP or LV2"), std::string::npos) << top.out;
    // Each command's own help has to show an example bundle of every format, not just the
    // top-level text.
    for (const char* command : {"info", "render", "response", "demo"}) {
        const tooltest::ToolRun run = runTool({command, "--help"});
        for (const char* bundle : {"shelvix.vst3", "shelvix.clap", "shelvix.lv2"})
            EXPECT_NE(run.out.find(bundle), std::string::npos) << command << " --help lacks " << bundle;
    }
    EXPECT_NE(runTool({"--version"}).out.find("plug-in formats: VST 3, CLAP, LV2"), std::string::npos);
}

TEST(Generate, QuietPrintsNothing)
{
    ScratchFolder folder;
    const tooltest::ToolRun run = runTool({"generate", "noise", folder / "n.wav", "--seconds", "0.1", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Joining both streams checks in one comparison that neither received anything.
    EXPECT_EQ(run.out + run.err, "");
    // 0.1 s at 48000 Hz in one channel makes 4800 samples.
    EXPECT_EQ(tooltest::readAudio(folder / "n.wav").samples.size(), 4800u);
}

// On a terminal (a pseudo-terminal of script(1)), Ctrl-C after the bar has
// shown clears its line before saying what was not written.
TEST(ProgressBar, IsClearedByCtrlC)
{
    ScratchFolder folder;
    // Twenty minutes at 48000 Hz are 57,600,000 frames; rendered one sample per block, they should
    // still be in progress when the signal comes at 2.5 s.
    tooltest::writeSparseAu(folder / "in.au", 1, int64_t{48000} * 60 * 20);
    // The word "bash" after the script becomes $0, so "$@" is the tool and its arguments. script
    // -c takes a single command string, so printf %q quotes each word for the shell that parses it
    // again. timeout sends the SIGINT that Ctrl-C would.
    const tooltest::ToolRun run = tooltest::runToolThrough(
        {"bash", "-c", "script -qefc \"$(printf '%q ' timeout -s INT 2.5 \"$@\")\" /dev/null", "bash"},
        {"render", tooltest::bundle(), folder / "in.au", folder / "out.wav", "--block", "1"});
    // Both output streams of the tool are the pseudo-terminal, which script copies to its standard
    // output; hence the bar and the message are both looked for in run.out.
    if (run.out.find("rendering [") == std::string::npos)
        GTEST_SKIP() << "no terminal through script(1): " << run.out << run.err;
    // The carriage return goes to the start of the bar's line and ESC [ K erases it, so no rest of
    // the bar stays behind the message.
    EXPECT_NE(run.out.find("\r\033[Kshelvix-host: interrupted: " + folder / "out.wav" + " was not written"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.au"});
}

}  // namespace
