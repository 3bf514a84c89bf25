// Bad input: one short line saying what is wrong, a non-zero exit, no file
// left behind (not the output, not a temporary one) and every file there
// before, the input included, as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::runTool;

// One row of the tables below: a command line that must fail, and how it must fail.
struct BadInput {
    // Becomes the end of the test's name, so it may hold only letters and digits and must be
    // unique within its table.
    const char* name;
    std::vector<std::string> arguments;  // "@" is replaced by the scratch folder, "%" by the bundle
    std::vector<std::string> saying;     // parts of the message
    // In these tables 1 goes with a bundle or file that cannot be used, and 2 with a command line,
    // or a line of an automation file, that asks for something wrong.
    int exitCode;
};

// GoogleTest finds this overload through the type's namespace, so it has to stay beside BadInput.
// It shows a failing row by its name instead of by its contents.
void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.name;
}

// The stream is a temporary that ends with the statement, so the text is on file before the next
// step runs. The parent folder must exist already.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Reads through the stream's buffer, which skips no white space, so the bytes come back as they
// are. A file that cannot be opened reads as empty.
std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Builds a new scratch folder for each row, with all the good, broken and awkward files that any
// row names. The test records the folder, runs the tool on the row's arguments, and compares the
// folder with the record.
class BadInputs : public testing::TestWithParam<BadInput> {
protected:
    void SetUp() override
    {
        // 4800 samples at 48 kHz, a tenth of a second.
        const std::vector<float> mono = tooltest::noise(4800, 0.5f, 1);
        tooltest::writeAudio(folder / "mono.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, mono);
        // 9600 interleaved samples are 4800 frames of two channels; a request for channel 3
        // therefore has to fail.
        const std::vector<float> stereo = tooltest::noise(9600, 0.5f, 2);
        tooltest::writeAudio(folder / "stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, stereo);
        // Used in three roles: as an input that is not audio, as a bundle that is a file, and as a
        // parent folder that is none in notes.txt/out.wav.
        writeText(folder / "notes.txt", "not audio at all\n");
        // An output path that is already taken. Rows that name it as OUT check that a failed run
        // leaves the earlier file's text in place.
        writeText(folder / "old.wav", "the previous file");
        std::filesystem::create_directories(folder.path() / "junk.vst3/Contents/x86_64-linux");
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // the E of ELF would be read as part of the escape. The file starts like a module, but
        // cannot be loaded as one.
        writeText(folder / "junk.vst3/Contents/x86_64-linux/junk.so", "\x7f"
                                                                      "ELF but not really");
        // Has the folder a bundle needs but no module in it, while trial below has neither a
        // bundle's name nor a manifest.
        std::filesystem::create_directories(folder.path() / "hollow.vst3/Contents");
        std::filesystem::create_directories(folder.path() / "trial");
        // A folder in the place where `response -o taken.svg --png` wants to write its picture.
        std::filesystem::create_directories(folder.path() / "taken.png");
        std::filesystem::create_directories(folder.path() / "echo.lv2");
        // Only a prefix declaration: the manifest can be read, but it names no plug-in.
        writeText(folder / "echo.lv2/manifest.ttl", "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n");
        // The fault is on the third line, after a good line and a comment, so the reported number
        // shows that comment lines are counted too.
        writeText(folder / "points.txt", "Gain=0:0\n# a comment\nGain=soon:3\n");
        // The target is relative to the link's own folder, so this reaches the mono.wav beside it.
        std::filesystem::create_symlink("mono.wav", folder.path() / "link.wav");
        // A second name for the same file. No comparison of paths, even with links resolved, shows
        // that the two are one; the tool has to compare the files themselves.
        std::filesystem::create_hard_link(folder / "mono.wav", folder.path() / "hard.wav");
        std::vector<float> spoiled = mono;
        // Sample 2400 / 48000 is 0.05 s. It is the earliest of the three spoiled samples, so it is
        // the one the message must name, while the count takes in the NaN and both infinities.
        spoiled[4800 / 2] = std::numeric_limits<float>::quiet_NaN();  // at 0.05 s
        spoiled[3000] = std::numeric_limits<float>::infinity();
        spoiled[4000] = -std::numeric_limits<float>::infinity();
        tooltest::writeAudio(folder / "nan.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, spoiled);
        std::vector<float> oneBad = mono;
        // 1200 / 48000 is 0.025 s. With a single bad sample the message must use the singular,
        // which its row pins down by including the bracket after the word.
        oneBad[1200] = std::numeric_limits<float>::quiet_NaN();  // at 0.025 s
        tooltest::writeAudio(folder / "one-nan.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, oneBad);
        // Late in the first chunk the tool reads.
        std::vector<float> longer = tooltest::noise(130000, 0.5f, 3);
        longer[120000] = std::numeric_limits<float>::quiet_NaN();  // at 2.5 s
        tooltest::writeAudio(folder / "late-nan.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, longer);
        // Past the tool's first chunks of 131072 frames (mono in and out).
        std::vector<float> later = tooltest::noise(320000, 0.5f, 4);
        // Beyond 2 * 131072 = 262144, so the bad sample is met only in the third chunk. By then a
        // tool that writes as it reads has output under way, and must still leave nothing behind.
        later[300000] = std::numeric_limits<float>::quiet_NaN();  // at 6.25 s
        tooltest::writeAudio(folder / "later-nan.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, later);
    }
    // The bytes of every regular file under the folder, by path, including those inside the
    // bundles. Folders are not in the map, and a link to a file is read through to its target.
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file())
                files[entry.path().string()] = readText(entry.path().string());
        return files;
    }
    std::vector<std::string> arguments() const
    {
        std::vector<std::string> list;
        // A copy, since the marks are replaced in place and the row itself is const.
        for (std::string a : GetParam().arguments) {
            // Replaces the mark wherever it stands, so "@/out.wav" becomes a path in the scratch
            // folder and a lone "@" the folder itself.
            for (size_t at; (at = a.find('@')) != std::string::npos;)
                a.replace(at, 1, folder.path().string());
            // Only a whole argument of "%" stands for the bundle; within a longer one the sign
            // stays as it is.
            if (a == "%")
                a = tooltest::bundle();
            list.push_back(a);
        }
        return list;
    }
    tooltest::ScratchFolder folder;
};

TEST_P(BadInputs, FailWithOneLineAndLeaveNoFile)
{
    // Both records are taken before the run: the names show a file that was added or removed, the
    // contents one that was rewritten under its old name.
    const std::vector<std::string> before = folder.names();
    const std::map<std::string, std::string> contentsBefore = contents();
    const tooltest::ToolRun run = runTool(arguments());
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_TRUE(run.err.starts_with("shelvix-host: error: ")) << run.err;
    // Exactly one line end, so neither a usage text nor a second error may follow the message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The scratch folder's path is taken off twice, as a message may quote paths in it, and their
    // length says nothing about how the message is worded.
    EXPECT_LT(run.err.size() - 2 * folder.path().string().size(), 220u) << "a line a person reads: " << run.err;
    for (const std::string& part : GetParam().saying)
        EXPECT_NE(run.err.find(part), std::string::npos) << "'" << part << "' missing from: " << run.err;
    EXPECT_EQ(folder.names(), before);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both maps on a failure, whole
    // audio files included.
    EXPECT_TRUE(contents() == contentsBefore) << "a file was changed";
}

// The module is looked for under the bundle's own name: hollow.vst3 has to hold hollow.so.
const std::string noModule = "it has no module file Contents/x86_64-linux/hollow.so";

// Limits are tried just outside: 20001 Hz against 20000, -20.5 dB against -20. The two overflow
// rows differ in kind: 1e300 s is too large once turned into samples, while 99999999999999999999
// is itself above the largest 64-bit number, about 1.8e19. The rows with "6,5" want the message to
// offer 6.5, though a comma also separates automation points. Where a row looks for several parts,
// each must occur in the one line, in any order.
INSTANTIATE_TEST_SUITE_P(
    Render, BadInputs,
    testing::Values(
        BadInput{"MissingBundle", {"render", "@/absent.vst3", "@/mono.wav", "@/out.wav"}, {"no bundle at"}, 1},
        BadInput{"BundleThatIsAFile", {"render", "@/notes.txt", "@/mono.wav", "@/out.wav"}, {"is not a bundle"}, 1},
        BadInput{"BundleWithoutModule", {"render", "@/hollow.vst3", "@/mono.wav", "@/out.wav"}, {noModule}, 1},
        BadInput{"FolderThatIsNoBundle",
                 {"render", "@/trial", "@/mono.wav", "@/out.wav"},
                 {"trial is not a plug-in bundle", "NAME.vst3", "manifest.ttl"},
                 1},
        BadInput{"BundleWithBrokenModule", {"render", "@/junk.vst3", "@/mono.wav", "@/old.wav"}, {"broken bundle"}, 1},
        BadInput{"InputNotAudio", {"render", "%", "@/notes.txt", "@/out.wav"}, {"notes.txt is not an audio file"}, 1},
        BadInput{"InputMissing", {"render", "%", "@/absent.wav", "@/out.wav"}, {"no file", "absent.wav"}, 1},
        BadInput{"OutputIsTheInput", {"render", "%", "@/mono.wav", "@/mono.wav"}, {"is the input file"}, 2},
        BadInput{"OutputIsTheInputThroughDot", {"render", "%", "@/mono.wav", "@/./mono.wav"}, {"is the input file"}, 2},
        BadInput{"OutputIsALinkToTheInput", {"render", "%", "@/mono.wav", "@/link.wav"}, {"is the input file"}, 2},
        BadInput{"OutputIsAHardLinkToTheInput", {"render", "%", "@/hard.wav", "@/mono.wav"}, {"is the input file"}, 2},
        BadInput{"NonFiniteSamples",
                 {"render", "%", "@/nan.wav", "@/out.wav"},
                 {"3 non-finite samples", "the first at 0.050 s (sample 2400)", "--zero-non-finite"},
                 1},
        BadInput{"OneNonFiniteSample",
                 {"render", "%", "@/one-nan.wav", "@/out.wav"},
                 {"holds 1 non-finite sample (", "the first at 0.025 s (sample 1200)"},
                 1},
        BadInput{"NonFiniteSampleLateInTheFile",
                 {"render", "%", "@/late-nan.wav", "@/out.wav"},
                 {"holds 1 non-finite sample (", "the first at 2.500 s (sample 120000)"},
                 1},
        BadInput{"NonFiniteSampleAfterTheFirstChunks",
                 {"render", "%", "@/later-nan.wav", "@/out.wav"},
                 {"holds 1 non-finite sample (", "the first at 6.250 s (sample 300000)"},
                 1},
        BadInput{"ChannelBeyondTheFile",
                 {"render", "%", "@/stereo.wav", "@/out.wav", "--channel", "3"},
                 {"2 channels"},
                 2},
        BadInput{"ChannelZero",
                 {"render", "%", "@/stereo.wav", "@/out.wav", "--channel", "0"},
                 {"'0' is not a whole number from 1 to 65535"},
                 2},
        BadInput{"ExtensionWithoutAFormat", {"render", "%", "@/mono.wav", "@/out.mp4"}, {"cannot write .mp4 files"}, 2},
        BadInput{"UnknownFormat", {"render", "%", "@/mono.wav", "@/out.wav", "--format", "mp9"}, {"unknown format"}, 2},
        BadInput{"GainInfinite",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--set", "Gain=inf"},
                 {"'inf' is not a number"},
                 2},
        BadInput{"GainNaN",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--set", "Gain=nan"},
                 {"'nan' is not a number"},
                 2},
        BadInput{"AutomationTimeInfinite",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=inf:3"},
                 {"'inf' is not a time"},
                 2},
        BadInput{"AutomationValueInfinite",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=0:inf"},
                 {"'inf' is not a number"},
                 2},
        BadInput{"AutomationFractionalSampleIndex",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=1.5:3"},
                 {"'1.5' is not a sample index, which is a whole number"},
                 2},
        BadInput{"UnitOfAnotherParameter",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--set", "Gain=6Hz"},
                 {"'Hz' is not a unit of Gain (dB)"},
                 2},
        BadInput{"UnknownUnit",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Cutoff=0:1kdB"},
                 {"'kdB' is not a unit of Cutoff (Hz, kHz or k)"},
                 2},
        BadInput{"UnknownParameter",
                 {"render", "%", "@/mono.wav", "@/old.wav", "--set", "Resonance=3"},
                 {"unknown parameter 'Resonance'", "Cutoff, Gain"},
                 2},
        BadInput{"CutoffAboveRange",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--set", "Cutoff=20001"},
                 {"Cutoff=20001 is outside the range", "20 to 20000 Hz"},
                 2},
        BadInput{"GainBelowRange",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--set", "Gain=-20.5"},
                 {"outside the range of Gain: -20 to 20 dB"},
                 2},
        BadInput{"ValueNotANumber",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--set", "Gain=loud"},
                 {"not a number"},
                 2},
        BadInput{"AutomationPointOutOfRange",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=0s:0,1s:30"},
                 {"-20 to 20 dB"},
                 2},
        BadInput{"AutomationBadTime",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=soon:3"},
                 {"not a time"},
                 2},
        BadInput{"OutputInMissingFolder",
                 {"render", "%", "@/mono.wav", "@/absent/out.wav"},
                 {"cannot write", "No such file or directory"},
                 1},
        BadInput{"OutputUnderAFile", {"render", "%", "@/mono.wav", "@/notes.txt/out.wav"}, {"cannot write"}, 1},
        BadInput{"OutputIsAFolder", {"render", "%", "@/mono.wav", "@"}, {"is a directory"}, 1},
        BadInput{"AutomationTimeOverflows",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=0:0,1e300s:3"},
                 {"'1e300s'", "overflows"},
                 2},
        BadInput{"AutomationSampleIndexOverflows",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=99999999999999999999:3"},
                 {"overflows"},
                 2},
        BadInput{"DecimalComma", {"render", "%", "@/mono.wav", "@/out.wav", "--set", "Gain=6,5"}, {"6.5"}, 2},
        BadInput{"DecimalCommaInAutomation",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate", "Gain=0:6,5"},
                 {"6.5"},
                 2},
        BadInput{"UnknownSampleFormat",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--sample-format", "pcm8"},
                 {"unknown sample format 'pcm8'", "pcm16, pcm24, pcm32, float or double"},
                 2},
        BadInput{"SampleFormatFlacCannotHold",
                 {"render", "%", "@/mono.wav", "@/out.flac", "--sample-format", "float"},
                 {"--sample-format float", "cannot hold", "pcm16", "pcm24"},
                 2},
        BadInput{"SampleFormatOggCannotHold",
                 {"render", "%", "@/mono.wav", "@/out.ogg", "--sample-format", "pcm16"},
                 {"--sample-format pcm16", "cannot hold"},
                 2},
        BadInput{"Lv2BundleWithoutPlugin",
                 {"render", "@/echo.lv2", "@/mono.wav", "@/out.wav"},
                 {"broken LV2 bundle", "echo.lv2", "describes no plug-in"},
                 1},
        BadInput{"PluginOfAVst3Bundle",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--plugin", "example.velkaran.shelvix"},
                 {"a VST 3 bundle holds one plug-in"},
                 2},
        BadInput{"AutomationFileMissing",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate-file", "@/absent.txt"},
                 {"cannot read", "absent.txt", "No such file"},
                 1},
        BadInput{"AutomationFileWithABadLine",
                 {"render", "%", "@/mono.wav", "@/out.wav", "--automate-file", "@/points.txt"},
                 {"points.txt line 3", "'soon' is not a time"},
                 2}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// The same check for the commands other than render. In ResponsePngUnwritable the SVG and CSV
// paths are free and only taken.png is blocked, yet no picture or table may remain.
// ResponseMoreCurvesThanTheLimit lists eleven values, one above the limit of ten.
// DemoBadSettingInTheCurrentFolder gives the scratch folder itself as the output folder, so a
// clean-up that removed the whole folder would take the files already there with it. A row's name
// may occur in both tables, as each has its own prefix.
INSTANTIATE_TEST_SUITE_P(
    OtherCommands, BadInputs,
    testing::Values(
        BadInput{"ResponseOutputUnwritable", {"response", "%", "-o", "@/absent/r.svg"}, {"cannot write"}, 1},
        BadInput{"ResponsePngUnwritable",
                 {"response", "%", "-o", "@/taken.svg", "--csv", "--png"},
                 {"cannot write", "taken.png: it is a directory"},
                 1},
        BadInput{"ResponseUnknownParameter",
                 {"response", "%", "--set", "Q=1", "-o", "@/r.svg"},
                 {"unknown parameter"},
                 2},
        BadInput{"ResponseAboveNyquist", {"response", "%", "--at", "30000", "-o", "@/r.svg"}, {"24 kHz"}, 2},
        BadInput{"ResponseTwoLists",
                 {"response", "%", "--set", "Gain=0,6", "--set", "Cutoff=100,200", "-o", "@/r.svg"},
                 {"only one parameter may list several values"},
                 2},
        BadInput{"ResponseUnknownPicture", {"response", "%", "-o", "@/r.pdf"}, {"-o", ".svg, .png or .csv"}, 2},
        BadInput{"ResponseWithoutExtension", {"response", "%", "-o", "@/r"}, {".svg, .png or .csv"}, 2},
        BadInput{"ResponseMoreCurvesThanTheLimit",
                 {"response", "%", "--set", "Gain=1,2,3,4,5,6,7,8,9,10,11", "-o", "@/r.svg"},
                 {"at most 10 values"},
                 2},
        BadInput{"ResponseFrequencyInAnotherUnit", {"response", "%", "--at", "1dB", "-o", "@/r.svg"}, {"'dB'"}, 2},
        BadInput{"InfoLv2BundleWithoutPlugin", {"info", "@/echo.lv2"}, {"broken LV2 bundle"}, 1},
        BadInput{"DemoMissingBundle", {"demo", "@/absent.vst3", "--out", "@/demo"}, {"no bundle at"}, 1},
        BadInput{"DemoLv2BundleWithoutPlugin", {"demo", "@/echo.lv2", "--out", "@/demo"}, {"broken LV2 bundle"}, 1},
        BadInput{"DemoSettingOutOfRange",
                 {"demo", "%", "--set", "Gain=99", "--out", "@/demo"},
                 {"outside the range of Gain"},
                 2},
        BadInput{"DemoUnknownParameter", {"demo", "%", "--set", "Q=1", "--out", "@/demo"}, {"unknown parameter"}, 2},
        BadInput{"DemoBadSettingInTheCurrentFolder",
                 {"demo", "%", "--set", "Gain=loud", "--out", "@"},
                 {"not a number"},
                 2},
        BadInput{"InfoBrokenBundle", {"info", "@/junk.vst3"}, {"broken bundle"}, 1},
        BadInput{"ModuleInfoMissingBundle", {"moduleinfo", "@/absent.vst3", "-o", "@/m.json"}, {"no bundle at"}, 1},
        BadInput{"ModuleInfoOutputUnwritable", {"moduleinfo", "%", "-o", "@/absent/m.json"}, {"cannot write"}, 1},
        BadInput{"GenerateUnknownType", {"generate", "noise", "@/x.mp9"}, {"cannot tell the format"}, 2},
        BadInput{"UnknownCommand", {"transmogrify", "%"}, {"unknown command 'transmogrify'"}, 2},
        BadInput{"MissingArgument", {"render", "%", "@/mono.wav"}, {"OUT is required"}, 2}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
