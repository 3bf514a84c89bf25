// What `render` writes: the container OUT's extension names (or --format),
// the input's sample format where that container holds it, the input's text
// fields, the permissions of any new file under the user's umask; integer
// output dithered only when asked; damaged input said as such.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <sndfile.h>
#include <sys/stat.h>
#include <thread>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::readAudio;
using tooltest::runTool;

// One render of a stereo file. The input is written in inputFormat; expected is the whole
// libsndfile format word, container and sample encoding together, that OUT must open with.
struct FormatCase {
    const char* name;
    const char* output;  // file name, then options
    std::vector<std::string> options;
    int inputFormat;
    int expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderFormat : public testing::TestWithParam<FormatCase> { };

const int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
const int kPcm16Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

TEST_P(RenderFormat, FollowsTheNameAndKeepsTheTextFields)
{
    const FormatCase& c = GetParam();
    tooltest::ScratchFolder folder;
    // Samples are interleaved: 2 * 4800 values make 4800 stereo frames, the count expected of OUT.
    tooltest::writeAudio(folder / "in.wav", c.inputFormat, 48000, 2, tooltest::noise(2 * 4800, 0.5f, 3));
    {  // title and artist, as a recording program writes them
        SF_INFO info{};
        SNDFILE* file = sf_open((folder / "in.wav").c_str(), SFM_RDWR, &info);
        ASSERT_NE(file, nullptr);
        sf_set_string(file, SF_STR_TITLE, "Take 3");
        sf_set_string(file, SF_STR_ARTIST, "Velkaran");
        // Closing completes the file on disk, so it has to come before the tool reads it.
        sf_close(file);
    }
    std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.wav", folder / c.output};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const tooltest::ToolRun run = runTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    SF_INFO info{};
    SNDFILE* file = sf_open((folder / c.output).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    // The whole word is compared, so a right container with a wrong sample encoding fails too,
    // such as 16-bit FLAC where 24 bits are expected.
    EXPECT_EQ(info.format, c.expected) << std::hex << info.format;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 4800);
    const int major = c.expected & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_WAV || major == SF_FORMAT_RF64 || major == SF_FORMAT_FLAC ||
        major == SF_FORMAT_OGG) {  // containers with these fields in libsndfile
        // A lost field comes back as null and is compared as an empty string, which fails against
        // the expected text.
        const char* title = sf_get_string(file, SF_STR_TITLE);
        const char* artist = sf_get_string(file, SF_STR_ARTIST);
        EXPECT_STREQ(title ? title : "", "Take 3");
        EXPECT_STREQ(artist ? artist : "", "Velkaran");
    }
    sf_close(file);
}

// FLAC has no float encoding, so float input becomes 24-bit there, while 16-bit input stays at 16.
// out.FLAC shows that the extension's case does not matter, and ForcedFormat that --format wins
// over the name: out.wav then holds FLAC.
INSTANTIATE_TEST_SUITE_P(
    Extensions, RenderFormat,
    testing::Values(
        FormatCase{"Wav", "out.wav", {}, kFloatWav, kFloatWav},
        FormatCase{"FlacFromFloat", "out.flac", {}, kFloatWav, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        FormatCase{"FlacKeeps16Bits", "out.FLAC", {}, kPcm16Wav, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        FormatCase{"Aiff", "out.aiff", {}, kFloatWav, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        FormatCase{"Aif", "out.aif", {}, kPcm16Wav, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        FormatCase{"Caf", "out.caf", {}, kFloatWav, SF_FORMAT_CAF | SF_FORMAT_FLOAT},
        FormatCase{"Ogg", "out.ogg", {}, kFloatWav, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        FormatCase{"NoExtensionKeepsTheInputs", "out", {}, kPcm16Wav, kPcm16Wav},
        FormatCase{"ForcedFormat", "out.wav", {"--format", "flac"}, kFloatWav, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        FormatCase{"Rf64", "out.rf64", {}, kPcm16Wav, SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
        FormatCase{"ForcedRf64", "out.wav", {"--format", "rf64"}, kFloatWav, SF_FORMAT_RF64 | SF_FORMAT_FLOAT},
        FormatCase{"W64", "out.w64", {}, kFloatWav, SF_FORMAT_W64 | SF_FORMAT_FLOAT},
        FormatCase{"Au", "out.au", {}, kFloatWav, SF_FORMAT_AU | SF_FORMAT_FLOAT},
        FormatCase{"Snd", "out.snd", {}, kPcm16Wav, SF_FORMAT_AU | SF_FORMAT_PCM_16}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A new file is expected at 0666 with the mask's bits cleared: 022 gives 0644 and 027 gives 0640.
TEST(RenderFiles, GetTheUsualPermissionsUnderTheUmask)
{
    tooltest::ScratchFolder folder;
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, tooltest::noise(480, 0.5f, 1));
    for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
        std::filesystem::remove(folder / "out.wav");  // a new file each time: a replaced one keeps its mode
        const mode_t previous = umask(mask);          // the tool inherits it
        const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav"});
        // The mask belongs to the whole process, so it is put back before an ASSERT can leave the
        // test.
        umask(previous);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        struct stat status { };
        ASSERT_EQ(stat((folder / "out.wav").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

TEST(RenderFiles, DithersIntegerOutputOnlyWhenAsked)
{
    tooltest::ScratchFolder folder;
    // With 48000 samples the share of changed ones has a standard deviation of about 0.002, so the
    // tolerance of 0.02 below leaves ample room for chance.
    tooltest::writeAudio(folder / "in.wav", kPcm16Wav, 48000, 1, tooltest::noise(48000, 0.5f, 4));
    const tooltest::ToolRun run =
        runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "--dither"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("dithered"), std::string::npos) << run.out;
    const tooltest::AudioData in = readAudio(folder / "in.wav"), out = readAudio(folder / "out.wav");
    ASSERT_EQ(out.integers.size(), in.integers.size());
    size_t changed = 0;
    for (size_t i = 0; i < in.integers.size(); ++i) {
        // A 16-bit sample sits in the upper half of its 32-bit integer, so one step is 65536. The
        // subtraction is done in 64 bits because two samples far apart can differ by more than 32
        // bits hold.
        const int64_t step = (int64_t{out.integers[i]} - in.integers[i]) / 65536;  // in 16-bit steps
        ASSERT_LE(std::abs(step), 1) << "at " << i;
        // Rounding moves a sample only where the dither passes half a step: each tail of the
        // triangle beyond 1/2 has an area of 1/2 * 1/2 / 2 = 1/8, and the two make 1/4.
        changed += step != 0;
    }
    // Triangular dither over -1..1 steps moves a value already on the grid with probability 1/4.
    EXPECT_NEAR(static_cast<double>(changed) / in.integers.size(), 0.25, 0.02);
}

TEST(RenderFiles, ZerosNonFiniteSamplesWhenAskedAndSaysHowMany)
{
    tooltest::ScratchFolder folder;
    std::vector<float> input = tooltest::noise(2 * 4800, 0.5f, 6);
    // Interleaved stereo: index 2 * 1000 + 1 is frame 1000 of the second channel. At 48000 Hz that
    // is 1000 / 48000 = 0.0208 s, reported as 0.021.
    input[2 * 1000 + 1] = std::numeric_limits<float>::quiet_NaN();
    // Frame 2000 of the first channel. It adds to the count of 2, but the position looked for
    // below is that of the earlier sample.
    input[2 * 2000] = std::numeric_limits<float>::infinity();
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 2, input);
    const tooltest::ToolRun run =
        runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "--zero-non-finite"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("replaced 2 non-finite samples"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("at 0.021 s (sample 1000 of channel 2)"), std::string::npos) << run.err;
    for (float y : readAudio(folder / "out.wav").samples)
        ASSERT_TRUE(std::isfinite(y));
}

TEST(RenderFiles, WarnsOfACutShortFileWithBothCounts)
{
    tooltest::ScratchFolder folder;
    tooltest::writeAudio(folder / "whole.wav", kPcm16Wav, 48000, 1, tooltest::noise(10000, 0.5f, 2));
    std::filesystem::copy_file(folder / "whole.wav", folder / "cut.wav");
    // A 16-bit mono frame takes 2 bytes, so 8000 bytes off the end remove 4000 of the 10000 frames
    // while the header keeps its old count.
    std::filesystem::resize_file(folder / "cut.wav", std::filesystem::file_size(folder / "cut.wav") - 2 * 4000);
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "cut.wav", folder / "out.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("cut.wav is cut short: its header promises 10000 frames, 6000 could be read"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readAudio(folder / "out.wav").samples.size(), 6000u);
}

// Whether process `pid` has a file open in `folder` other than its input:
// the output in progress, named or not (an unnamed one shows as "#123 (deleted)").
bool writesInto(int pid, const std::filesystem::path& folder)
{
    // The process may end or close a file between these steps; with an error code the calls report
    // that instead of throwing. A listing that cannot be opened gives an empty loop, hence false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // Paths are compared as text, so folder has to be absolute, without symlinks or a trailing
        // slash, as /proc shows it.
        if (!error && target.parent_path() == folder && target.filename() != "in.wav")
            return true;
    }
    return false;
}

class RenderStopped : public testing::TestWithParam<int> { };

TEST_P(RenderStopped, LeavesNothingAndSaysOutWasNotWrittenWhenItCan)
{
    const int signal = GetParam();
    tooltest::ScratchFolder folder;
    // Long enough at one sample per block to be caught while rendering.
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, std::vector<float>(48000 * 60, 0.25f));
    tooltest::RunningTool tool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "--block", "1"});
    bool rendering = false;
    for (int i = 0; i < 20000 && !rendering; ++i) {  // until the output is open, at most 20 s
        rendering = writesInto(tool.pid(), folder.path());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A signal sent before the output is open would find nothing to clean up, and the checks below
    // would prove little.
    ASSERT_TRUE(rendering);
    kill(tool.pid(), signal);
    const tooltest::ToolRun run = tool.wait();
    EXPECT_EQ(run.signal, signal) << "ends as the signal ends a program (exit status 128 + signal in a shell)";
    // SIGKILL cannot be caught, so no message can be asked for. The folder check below still
    // applies to it; a file without a name meets that, as the system frees it when the process
    // ends.
    if (signal != SIGKILL)
        EXPECT_NE(run.err.find("shelvix-host: interrupted: " + folder / "out.wav" + " was not written"),
                  std::string::npos)
            << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"}) << "no hidden temporary file either";
}

// strsignal's words become test names, which may hold only letters, digits and underscores:
// Interrupt, Terminated and Killed fit, a description with a space would not.
INSTANTIATE_TEST_SUITE_P(Signals, RenderStopped, testing::Values(SIGINT, SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int>& info) { return std::string(strsignal(info.param)); });

}  // namespace
