// Where `render` reads and writes when IN and OUT are not plain files: a
// device is written into and stays a device, a FIFO's reader gets the whole
// file, a symlink's target is replaced and the link stays, "-" is standard
// input or output; IN is read once, so a pipe and encodings libsndfile cannot
// seek in work; a file the user may not write is refused, and a replaced one
// keeps its owner and mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <fstream>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::readAudio;
using tooltest::runTool;
using tooltest::ScratchFolder;

// libsndfile adds a PEAK chunk with a time stamp to float WAV files, which is why the byte
// comparisons below go through withoutTimeStamp.
const int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// A stereo input and the render of it into a plain file, to compare with.
struct Rendered {
    ScratchFolder folder;
    std::string expected;  // bytes of the render into a regular file
    explicit Rendered(size_t frames = 4800)
    {
        tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 2, tooltest::noise(2 * frames, 0.5f, 11));
        const tooltest::ToolRun run =
            runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "plain.wav", "-q"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        expected = tooltest::fileBytes(folder / "plain.wav");
    }
};

// A script of bash in the scratch folder, where "$0" "$@" is the tool's
// command line, so that no path is part of the script.
tooltest::ToolRun renderThroughBash(const Rendered& r, const std::string& script,
                                    const std::vector<std::string>& arguments)
{
    // bash -c takes the first word after the script as $0 and the rest as $@, so the tool's path
    // and its arguments arrive whole, whatever characters they hold.
    return tooltest::runToolThrough({"bash", "-c", script}, arguments, r.folder.path().string());
}

// The bytes of the PEAK chunk's time stamp, the only ones two renders of one
// input may differ in.
std::string withoutTimeStamp(std::string wav)
{
    // The chunk begins with its name, size, version and time stamp, 4 bytes each, so the stamp
    // starts at 4 + 4 + 4 = 12 and ends at 16. A string without the chunk, or cut off before that
    // end, comes back unchanged.
    const size_t peak = wav.find("PEAK");
    if (peak != std::string::npos && peak + 16 <= wav.size())
        wav.replace(peak + 12, 4, 4, '\0');
    return wav;
}

struct DeviceCase {
    const char* name;
    unsigned major, minor;
    int exitCode;
    const char* message;  // the error's reason, for a failing one
};

void PrintTo(const DeviceCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderIntoDevice : public testing::TestWithParam<DeviceCase> { };

TEST_P(RenderIntoDevice, WritesStraightIntoItAndItStaysADevice)
{
    const DeviceCase& c = GetParam();
    Rendered r;
    const std::string device = r.folder / c.name;
    // A node of the test's own, so a tool that replaced its output by mistake would change only
    // the scratch folder, not /dev.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(c.major, c.minor)) != 0)
        GTEST_SKIP() << "mknod needs root: " << std::strerror(errno);
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), r.folder / "in.wav", device});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.exitCode != 0)
        EXPECT_NE(run.err.find("cannot write " + device + ": " + c.message), std::string::npos) << run.err;
    struct stat status { };
    // lstat looks at the entry itself, so neither a regular file renamed over the node nor a link
    // in its place would pass.
    ASSERT_EQ(lstat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(c.major, c.minor));
    // The device's name sorts differently by case, full before in.wav and null after it, hence the
    // sort before comparing with the folder's list.
    std::vector<std::string> names = {"in.wav", c.name, "plain.wav"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(r.folder.names(), names);
}

// On Linux 1, 3 is the null device, which takes everything, and 1, 7 the full device, where writes
// fail with ENOSPC. The second case checks that such a failure reaches the user with its reason.
INSTANTIATE_TEST_SUITE_P(Devices, RenderIntoDevice,
                         testing::Values(DeviceCase{"null", 1, 3, 0, ""},
                                         DeviceCase{"full", 1, 7, 1, "No space left on device"}),
                         [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// Frames enough for a WAV past what the stream to a pipe holds back (4 MiB),
// whose header then leaves the sizes open.
constexpr size_t kLongFrames = 48000 * 12;

class RenderIntoFifo : public testing::TestWithParam<size_t> { };

TEST_P(RenderIntoFifo, ItsReaderGetsTheWholeFile)
{
    Rendered r(GetParam());
    const std::string fifo = r.folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    std::string received;
    std::thread reader([&] { received = tooltest::fileBytes(fifo); });
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), r.folder / "in.wav", fifo, "-q"});
    reader.join();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat status { };
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    if (GetParam() < kLongFrames) {  // held back whole: exactly the file
        EXPECT_EQ(withoutTimeStamp(received), withoutTimeStamp(r.expected));
        return;
    }
    std::ofstream(r.folder / "received.wav", std::ios::binary) << received;
    EXPECT_EQ(received.substr(4, 4), std::string(4, '\xff')) << "the RIFF size left open";
    EXPECT_EQ(readAudio(r.folder / "received.wav").samples, readAudio(r.folder / "plain.wav").samples);
}

// The long case has 576001 frames of 8 bytes, 4608008 bytes in all, against the 4194304 of 4 MiB.
INSTANTIATE_TEST_SUITE_P(Lengths, RenderIntoFifo, testing::Values(size_t{4800}, kLongFrames + 1),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return info.param < kLongFrames ? std::string("Short") : std::string("PastWhatIsHeld");
                         });

TEST(RenderStreams, ReadsAFifoAsIn)
{
    Rendered r;
    const std::string fifo = r.folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << tooltest::fileBytes(r.folder / "in.wav"); });
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), fifo, r.folder / "out.wav", "-q"});
    writer.join();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readAudio(r.folder / "out.wav").samples, readAudio(r.folder / "plain.wav").samples);
}

struct LinkCase {
    const char* name;
    bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderIntoSymlink : public testing::TestWithParam<LinkCase> { };

TEST_P(RenderIntoSymlink, ReplacesTheTargetAndKeepsTheLink)
{
    Rendered r;
    std::filesystem::create_directory(r.folder / "takes");
    if (GetParam().targetExists)
        std::ofstream(r.folder / "takes/target.wav") << "old";
    std::filesystem::create_symlink("takes/target.wav", r.folder / "link.wav");
    const tooltest::ToolRun run =
        runTool({"render", tooltest::bundle(), r.folder / "in.wav", r.folder / "link.wav", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(r.folder / "link.wav"));
    EXPECT_EQ(std::filesystem::read_symlink(r.folder / "link.wav"), "takes/target.wav");
    EXPECT_EQ(withoutTimeStamp(tooltest::fileBytes(r.folder / "takes/target.wav")), withoutTimeStamp(r.expected));
    EXPECT_EQ(ScratchFolder::namesIn(r.folder / "takes"), std::vector<std::string>{"target.wav"});
}

INSTANTIATE_TEST_SUITE_P(Links, RenderIntoSymlink,
                         testing::Values(LinkCase{"ToAFile", true}, LinkCase{"Dangling", false}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST(RenderStreams, DashAsOutWritesWavToStandardOutputAndTheReportToStandardError)
{
    Rendered r;
    // Without -q there is a report that could stray into the audio; the equal bytes below show
    // that it does not.
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), r.folder / "in.wav", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(withoutTimeStamp(run.out), withoutTimeStamp(r.expected)) << "standard output is a file here";
    EXPECT_NE(run.err.find("standard output: 4800 samples x 2 channels"), std::string::npos) << run.err;
    EXPECT_EQ(r.folder.names(), (std::vector<std::string>{"in.wav", "plain.wav"})) << "no file named -";
}

struct PipeCase {
    const char* name;
    const char* script;                  // bash in the scratch folder; "$0" "$@" runs the tool
    std::vector<std::string> arguments;  // after the bundle
    const char* output;                  // the file the script leaves
    int format;                          // its container
};

void PrintTo(const PipeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderThroughPipes : public testing::TestWithParam<PipeCase> { };

TEST_P(RenderThroughPipes, GiveTheSameSamples)
{
    const PipeCase& c = GetParam();
    Rendered r;
    std::vector<std::string> arguments = {"render", tooltest::bundle()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const tooltest::ToolRun run = renderThroughBash(r, c.script, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;  // no "cut short" for an open length
    EXPECT_EQ(run.err.find("4 GiB"), std::string::npos) << run.err;
    const tooltest::AudioData out = readAudio(r.folder / c.output);
    EXPECT_EQ(out.format & SF_FORMAT_TYPEMASK, c.format);
    // The same container rendered into a plain file.
    const std::string reference = r.folder / ("reference" + std::filesystem::path(c.output).extension().string());
    ASSERT_EQ(runTool({"render", tooltest::bundle(), r.folder / "in.wav", reference, "-q"}).exitCode, 0);
    EXPECT_EQ(out.samples, readAudio(reference).samples);
    if (c.format == SF_FORMAT_WAV)  // and nothing else in the stream, such as the report
        EXPECT_EQ(std::filesystem::file_size(r.folder / c.output), std::filesystem::file_size(reference));
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, RenderThroughPipes,
    testing::Values(
        PipeCase{"StdinToFile", "cat in.wav | \"$0\" \"$@\"", {"-", "out.wav"}, "out.wav", SF_FORMAT_WAV},
        PipeCase{"DevStdin", "cat in.wav | \"$0\" \"$@\"", {"/dev/stdin", "out.wav"}, "out.wav", SF_FORMAT_WAV},
        PipeCase{"StdoutToPipe",
                 "\"$0\" \"$@\" | cat > out.wav; exit ${PIPESTATUS[0]}",
                 {"in.wav", "-"},
                 "out.wav",
                 SF_FORMAT_WAV},
        // /dev/stdout's own kind of link, made in the scratch folder: a tool
        // gone wrong replaces that one, not the machine's.
        PipeCase{"DevStdoutToPipe",
                 "ln -s /proc/self/fd/1 stdout && \"$0\" \"$@\" | cat > out.wav; exit ${PIPESTATUS[0]}",
                 {"in.wav", "stdout"},
                 "out.wav",
                 SF_FORMAT_WAV},
        // An AU stream does not say its length: the WAV may pass 4 GiB, and stays a RIFF WAVE below.
        PipeCase{"UnknownLengthStaysRiff",
                 "\"$0\" render \"$2\" in.wav - --format au | \"$0\" \"$@\"",
                 {"-", "out.wav"},
                 "out.wav",
                 SF_FORMAT_WAVEX},
        PipeCase{"StdoutFormatFlac",
                 "\"$0\" \"$@\" | cat > out.flac; exit ${PIPESTATUS[0]}",
                 {"in.wav", "-", "--format", "flac"},
                 "out.flac",
                 SF_FORMAT_FLAC},
        PipeCase{"PipeToPipe",
                 "cat in.wav | \"$0\" \"$@\" | cat > out.wav; exit ${PIPESTATUS[1]}",
                 {"-", "-"},
                 "out.wav",
                 SF_FORMAT_WAV}),
    [](const testing::TestParamInfo<PipeCase>& info) { return std::string(info.param.name); });

// Standard output has no extension to name a container, so --format asks for AIFF; the tool has to
// fail with a reason that names both the output and the container.
TEST(RenderStreams, RefusesAContainerLibsndfileCannotStreamIntoAPipe)
{
    Rendered r;
    const tooltest::ToolRun run = renderThroughBash(r, "\"$0\" \"$@\" | cat > /dev/null; exit ${PIPESTATUS[0]}",
                                                    {"render", tooltest::bundle(), "in.wav", "-", "--format", "aiff"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write standard output: libsndfile cannot write AIFF"), std::string::npos) << run.err;
}

// What `render` of a long silence shows on standard error in its first
// three seconds, as a terminal (a pseudo-terminal) when `terminal`, else as a
// file. The bar would show after one second; the render is stopped at three,
// so that a slow build (a sanitizer's) takes no longer than a fast one.
std::string standardErrorOfALongRender(bool terminal)
{
    ScratchFolder folder;
    // Over three seconds at one sample per block, on the fastest build.
    tooltest::writeSparseAu(folder / "in.au", 1, int64_t{48000} * 60 * 12);
    // Into a null device: root's own in the scratch folder, so that a tool
    // gone wrong cannot replace the machine's; others may not replace that.
    std::string null = folder / "null";
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        null = "/dev/null";
    const std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.au", null, "--block", "1"};
    const auto stoppedAfterThreeSeconds = [](tooltest::RunningTool& tool) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        kill(tool.pid(), SIGTERM);
        const tooltest::ToolRun run = tool.wait();
        EXPECT_TRUE(run.exitCode == 0 || run.signal == SIGTERM || run.exitCode == 128 + SIGTERM) << run.err;
        return run;
    };
    if (!terminal) {
        tooltest::RunningTool tool(arguments);
        return stoppedAfterThreeSeconds(tool).err;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return "no pseudo-terminal";
    const std::string terminalName = ptsname(master);
    const int held = open(terminalName.c_str(), O_RDWR | O_NOCTTY);  // so that reading waits for the tool
    std::string shown;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, static_cast<size_t>(n));
    });
    {
        // The terminal's name comes from the system, never from a user.
        tooltest::RunningTool tool(arguments, "", {"bash", "-c", "exec \"$0\" \"$@\" 2>" + terminalName});
        stoppedAfterThreeSeconds(tool);
    }
    close(held);  // the last writer gone, reading ends
    reader.join();
    close(master);
    return shown;
}

TEST(RenderStreams, ShowsProgressOnATerminalOnly)
{
    EXPECT_NE(standardErrorOfALongRender(true).find("rendering ["), std::string::npos);
    EXPECT_EQ(standardErrorOfALongRender(false).find("rendering"), std::string::npos);
}

// Encodings libsndfile cannot seek in, which a second reading of IN failed on.
class RenderReadsOnce : public testing::TestWithParam<int> { };

TEST_P(RenderReadsOnce, TakesEncodingsThatCannotSeek)
{
    ScratchFolder folder;
    tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | GetParam(), 8000, 1, tooltest::noise(8000, 0.5f, 5));
    // These encodings store whole blocks, so the file may hold more frames than the 8000 given;
    // the count to expect is read back from the input itself.
    const size_t frames = readAudio(folder / "in.wav").samples.size();
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readAudio(folder / "out.wav").samples.size(), frames);
}

INSTANTIATE_TEST_SUITE_P(Encodings, RenderReadsOnce, testing::Values(SF_FORMAT_GSM610, SF_FORMAT_G721_32),
                         [](const testing::TestParamInfo<int>& info) {
                             // Just these two values are told apart: a third encoding would be
                             // named G721 as well, and GoogleTest refuses duplicate names.
                             return std::string(info.param == SF_FORMAT_GSM610 ? "Gsm610" : "G721");
                         });

TEST(RenderStreams, RefusedInputThroughOnePassLeavesNothing)
{
    ScratchFolder folder;
    std::vector<float> input = tooltest::noise(48000, 0.5f, 7);
    input[40000] = std::numeric_limits<float>::quiet_NaN();  // late, after much is written
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, input);
    std::ofstream(folder / "out.wav") << "old";
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("holds 1 non-finite sample"), std::string::npos) << run.err;
    EXPECT_EQ(tooltest::fileBytes(folder / "out.wav"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST(RenderReplacing, KeepsTheOwnerAndTheMode)
{
    Rendered r;
    std::ofstream(r.folder / "out.wav") << "old";
    ASSERT_EQ(chown((r.folder / "out.wav").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((r.folder / "out.wav").c_str(), 0604), 0);
    const tooltest::ToolRun run =
        runTool({"render", tooltest::bundle(), r.folder / "in.wav", r.folder / "out.wav", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat status { };
    ASSERT_EQ(stat((r.folder / "out.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(withoutTimeStamp(tooltest::fileBytes(r.folder / "out.wav")), withoutTimeStamp(r.expected));
}

struct PermissionCase {
    const char* name;
    mode_t folderMode, mode;
    int exitCode;
};

void PrintTo(const PermissionCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderReplacingAsAUser : public testing::TestWithParam<PermissionCase> { };

// A file of root's, rendered into by nobody: a read-only one is refused
// (renaming over it would replace it); one nobody's group may write, or one
// anybody may write in a folder nobody may not, has the render copied in
// when complete, so that root keeps it.
TEST_P(RenderReplacingAsAUser, RefusesWhatItMayNotWriteAndKeepsTheOwnerOfWhatItMay)
{
    if (!tooltest::canRunAsNobody())
        GTEST_SKIP() << "needs root and setpriv, to run the tool as another user";
    const PermissionCase& c = GetParam();
    Rendered r;
    ASSERT_EQ(chmod(r.folder.path().c_str(), c.folderMode), 0);
    std::ofstream(r.folder / "out.wav") << "old";
    ASSERT_EQ(chown((r.folder / "out.wav").c_str(), 0, 65534), 0);
    ASSERT_EQ(chmod((r.folder / "out.wav").c_str(), c.mode), 0);
    const tooltest::ToolRun run = tooltest::runToolAsNobody(
        {"render", tooltest::sharedCopy().bundle, r.folder / "in.wav", r.folder / "out.wav", "-q"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    struct stat status { };
    ASSERT_EQ(stat((r.folder / "out.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
    if (c.exitCode == 0) {
        EXPECT_EQ(withoutTimeStamp(tooltest::fileBytes(r.folder / "out.wav")), withoutTimeStamp(r.expected));
    } else {
        EXPECT_NE(run.err.find("cannot write " + r.folder / "out.wav" + ": Permission denied"), std::string::npos)
            << run.err;
        EXPECT_EQ(tooltest::fileBytes(r.folder / "out.wav"), "old");
    }
    EXPECT_EQ(r.folder.names(), (std::vector<std::string>{"in.wav", "out.wav", "plain.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderReplacingAsAUser,
                         testing::Values(PermissionCase{"ReadOnly", 0777, 0644, 1},
                                         PermissionCase{"GroupWritable", 0777, 0664, 0},
                                         PermissionCase{"InAClosedFolder", 0755, 0666, 0}),
                         [](const testing::TestParamInfo<PermissionCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
