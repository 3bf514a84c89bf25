// The encoding `render` writes when OUT's container cannot hold the input's
// (the nearest that fits, said in one line), the one --sample-format picks,
// the line about 64-bit input, and a clipping warning whose advice can be
// followed.
#include <gtest/gtest.h>

#include <fstream>
#include <sndfile.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::runTool;

// One render and what must come of it. Formats are libsndfile's container and encoding joined by a
// bitwise or, and the name becomes part of the test's name.
struct EncodingCase {
    const char* name;
    int inputFormat;
    const char* output;
    std::vector<std::string> options;
    int expected;
    const char* note;  // part of the one line said about it; "" for none
    // The rows are stereo unless they say otherwise. The GSM 6.10 row sets 1, since that codec
    // takes a single channel.
    int channels = 2;
};

void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class RenderEncoding : public testing::TestWithParam<EncodingCase> { };

// Writes a tenth of a second of noise in the row's input format, renders it with the row's options
// and reads back what was written. The input is called in.audio so that its extension tells
// nothing about its format; the tool has to go by the content.
TEST_P(RenderEncoding, IsTheNearestTheContainerHoldsOrTheOneAsked)
{
    const EncodingCase& c = GetParam();
    tooltest::ScratchFolder folder;
    tooltest::writeAudio(folder / "in.audio", c.inputFormat, 48000, c.channels,
                         tooltest::noise(static_cast<size_t>(c.channels * 4800), 0.5f, 3));
    std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.audio", folder / c.output};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const tooltest::ToolRun run = runTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const tooltest::AudioData out = tooltest::readAudio(folder / c.output);
    EXPECT_EQ(out.format, c.expected) << std::hex << out.format;
    EXPECT_EQ(out.channels, c.channels);
    // A row with a note wants exactly one line on the error stream, ended by a newline and
    // starting with the tool's prefix. A row without one wants the stream empty, so a needless
    // message fails as surely as a missing one.
    if (*c.note) {
        EXPECT_EQ(lines(run.err), 1) << run.err;
        EXPECT_TRUE(run.err.starts_with("shelvix-host: note: ")) << run.err;
        EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }
}

const int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
const int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
const int kFlac24 = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;

// The choice made without --sample-format. Where the container cannot hold the input's encoding,
// WAV, AIFF and CAF get 32-bit float and FLAC, which has no float, gets 24-bit PCM. Where it can,
// the encoding stays: 16-bit PCM remains 16-bit in FLAC and float remains float in AIFF, both
// silently. The 64-bit row also keeps its encoding, yet expects a note, because that one is about
// the plug-in's precision and not about the container.
INSTANTIATE_TEST_SUITE_P(
    Containers, RenderEncoding,
    testing::Values(
        EncodingCase{"Mp3IntoWav", kMp3, "out.wav", {}, kFloatWav, "WAV (Microsoft) cannot hold MPEG Layer III"},
        EncodingCase{"Mp3WithFormatWav", kMp3, "out.audio", {"--format", "wav"}, kFloatWav, "32 bit float"},
        EncodingCase{"Mp3IntoAiff", kMp3, "out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "32 bit float"},
        EncodingCase{"Mp3IntoCaf", kMp3, "out.caf", {}, SF_FORMAT_CAF | SF_FORMAT_FLOAT, "32 bit float"},
        EncodingCase{"Mp3IntoFlac", kMp3, "out.flac", {}, kFlac24, "Signed 24 bit PCM"},
        EncodingCase{"FloatIntoFlac", kFloatWav, "out.flac", {}, kFlac24, "cannot hold 32 bit float"},
        EncodingCase{"Pcm32IntoFlac", SF_FORMAT_WAV | SF_FORMAT_PCM_32, "out.flac", {}, kFlac24, "Signed 24 bit PCM"},
        EncodingCase{"AlawIntoFlac", SF_FORMAT_WAV | SF_FORMAT_ALAW, "out.flac", {}, kFlac24, "A-Law"},
        EncodingCase{"GsmIntoCaf",
                     SF_FORMAT_WAV | SF_FORMAT_GSM610,
                     "out.caf",
                     {},
                     SF_FORMAT_CAF | SF_FORMAT_FLOAT,
                     "cannot hold GSM 6.10",
                     1},
        EncodingCase{"Pcm16IntoFlacStays16",
                     SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                     "out.flac",
                     {},
                     SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                     ""},
        EncodingCase{"FloatIntoAiffStaysFloat", kFloatWav, "out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, ""},
        EncodingCase{"DoubleSaysThePluginComputesIn32Bits",
                     SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
                     "out.wav",
                     {},
                     SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
                     "64-bit float"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// An encoding the user asked for is written without a note, even where the automatic choice would
// give one: float into FLAC with pcm24, or MP3 into WAV. The row whose OUT is plain "out" has
// neither extension nor --format, and the result is expected in the input's container, WAV.
INSTANTIATE_TEST_SUITE_P(
    SampleFormats, RenderEncoding,
    testing::Values(
        EncodingCase{"Pcm16", kFloatWav, "out.wav", {"--sample-format", "pcm16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ""},
        EncodingCase{"Pcm24", kFloatWav, "out.flac", {"--sample-format", "pcm24"}, kFlac24, ""},
        EncodingCase{"Pcm32",
                     kFloatWav,
                     "out.aiff",
                     {"--sample-format", "pcm32"},
                     SF_FORMAT_AIFF | SF_FORMAT_PCM_32,
                     ""},
        EncodingCase{"Float", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out", {"--sample-format", "float"}, kFloatWav, ""},
        EncodingCase{"Double",
                     kFloatWav,
                     "out.caf",
                     {"--sample-format", "double"},
                     SF_FORMAT_CAF | SF_FORMAT_DOUBLE,
                     ""},
        EncodingCase{"OverAnEncodingTheContainerCannotHold",
                     kMp3,
                     "out.wav",
                     {"--sample-format", "pcm24"},
                     SF_FORMAT_WAV | SF_FORMAT_PCM_24,
                     ""}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// Two renders of the same loud input: the first must clip and give the advice, the second does
// what the advice says and must keep the samples.
struct ClippingCase {
    const char* name;
    int inputFormat;
    const char* output;
    std::vector<std::string> options;
    const char* advice;  // part of the warning
    // The advice followed: OUT and options that keep every sample.
    const char* followedOutput;
    std::vector<std::string> followedOptions;
    bool intoPipes = false;  // both OUTs FIFOs, read as they are written
};

void PrintTo(const ClippingCase& c, std::ostream* os)
{
    *os << c.name;
}

// shelvix-host writing into a FIFO at `path`, whose bytes land in `path`.bytes.
tooltest::ToolRun runIntoFifo(const std::vector<std::string>& arguments, const std::string& path)
{
    if (mkfifo(path.c_str(), 0600) != 0)
        return {};
    // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread
    // and has to start before the tool. The copy ends when the writer closes its end.
    std::thread reader([&] {
        std::ifstream fifo(path, std::ios::binary);
        std::ofstream(path + ".bytes", std::ios::binary) << fifo.rdbuf();
    });
    const tooltest::ToolRun run = runTool(arguments);
    // Opening the FIFO for writing releases a reader still waiting in its own open, and closing it
    // at once gives that reader an end of file. Without this the join below would never return.
    if (run.exitCode != 0)  // the reader may wait for a writer that never came
        std::ofstream(path, std::ios::binary).close();
    // Joined before returning, so that the .bytes file is complete when the caller reads it and
    // the thread does not outlive the strings it refers to.
    reader.join();
    return run;
}

class ClippingAdvice : public testing::TestWithParam<ClippingCase> { };

TEST_P(ClippingAdvice, NamesAFormatThatCanBeWrittenThereAndKeepsTheSamples)
{
    const ClippingCase& c = GetParam();
    tooltest::ScratchFolder folder;
    // Only the two samples set below are meant to pass full scale. Noise of level 0.25 is doubled
    // to about 0.5 and stays well inside.
    std::vector<float> loud = tooltest::noise(4800, 0.25f, 9);
    loud[100] = 0.75f;  // 1.5 at +6 dB
    loud[200] = -0.75f;
    tooltest::writeAudio(folder / "in.wav", c.inputFormat, 48000, 1, loud);
    // Both renders use the same input and settings, so a difference between them comes from the
    // output's format alone. A gain of 6.0206 dB is a factor of 2, and the cutoff of 20 kHz
    // stretches the shelf over nearly the whole band, so that even a single-sample peak is raised.
    auto render = [&](const std::string& output, const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.wav", folder / output,
                                              "--set",  "Gain=6.0206",      "--set",           "Cutoff=20k"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return c.intoPipes ? runIntoFifo(arguments, folder / output) : runTool(arguments);
    };
    const tooltest::ToolRun clipped = render(c.output, c.options);
    // Clipping is a warning and not an error: the file is still written and the exit code stays 0.
    ASSERT_EQ(clipped.exitCode, 0) << clipped.err;
    EXPECT_NE(clipped.err.find("samples clipped"), std::string::npos) << clipped.err;
    EXPECT_NE(clipped.err.find(c.advice), std::string::npos) << clipped.err;

    const tooltest::ToolRun followed = render(c.followedOutput, c.followedOptions);
    ASSERT_EQ(followed.exitCode, 0) << followed.err;
    EXPECT_EQ(followed.err.find("clipped"), std::string::npos) << followed.err;
    // The FIFO's data is gone once read, so the copy beside it is opened instead. The / binds
    // tighter than the +, which puts the suffix after the complete path.
    const std::string written = folder / c.followedOutput + (c.intoPipes ? ".bytes" : "");
    // 0.75 doubled is 1.5. The limit of 1.4 leaves room for the filter's smaller gain at the very
    // top, yet lies far above 1.0, where an integer format would have stopped.
    EXPECT_GT(tooltest::readAudio(written).samples[100], 1.4f);
}

// The advice depends on where OUT goes. A WAV can hold float, so naming the encoding is enough. A
// FLAC file cannot, so another extension is named as well. Into a pipe the advice names --format
// instead, with the two containers offered there; that row's second OUT has no extension, so the
// option alone decides. The leading "; " in two rows pins the start of the advice.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ClippingAdvice,
    testing::Values(ClippingCase{"IntegerWav",
                                 kFloatWav,
                                 "out.wav",
                                 {"--sample-format", "pcm16"},
                                 "; --sample-format float keeps them",
                                 "kept.wav",
                                 {"--sample-format", "float"}},
                    ClippingCase{"FlacFrom16Bits",
                                 SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                 "out.flac",
                                 {},
                                 "FLAC (Free Lossless Audio Codec) holds no float samples; a .wav, .aiff or .caf OUT "
                                 "with --sample-format float keeps them",
                                 "kept.caf",
                                 {"--sample-format", "float"}},
                    ClippingCase{"FlacIntoAPipe",
                                 kFloatWav,
                                 "out.flac",
                                 {},
                                 "; --format wav or au with --sample-format float keeps them",
                                 "kept",
                                 {"--format", "au", "--sample-format", "float"},
                                 true}),
    [](const testing::TestParamInfo<ClippingCase>& info) { return std::string(info.param.name); });

// A suite of its own despite the shared name: gtest registers the parameterized one as
// Outputs/ClippingAdvice.
TEST(ClippingAdvice, NeverSuggestsFloatToAContainerWithoutIt)
{
    tooltest::ScratchFolder folder;
    // Every input sample is already at 1.5, above full scale, so the render clips without any
    // --set.
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, std::vector<float>(480, 1.5f));
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.flac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("samples clipped"), std::string::npos) << run.err;
    // The "; " matters. The right advice for FLAC also contains "--sample-format float", after the
    // names of other containers; only the form that offers the option by itself is wrong here.
    EXPECT_EQ(run.err.find("; --sample-format float"), std::string::npos) << "FLAC holds no float: " << run.err;
}

}  // namespace
