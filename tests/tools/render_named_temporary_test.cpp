// `render` where the file system has no unnamed files (no O_TMPFILE, as on
// some network and FAT file systems): the new OUT is first a hidden named
// file beside it. The cases that matter on that path: the usual permissions
// under the umask, nothing left behind by a run that fails or is stopped,
// and a replaced file that keeps its owner and mode, also for another user.
// A preloaded library (no_unnamed_files.c) refuses O_TMPFILE and logs each
// refusal, so every case also shows the path was taken.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sndfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::ScratchFolder;
using tooltest::ToolRun;

const int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// The library and the log of its refusals, in a folder every user may enter
// (the build may lie in one only its owner may), the log writable by all.
struct Refusals {
    ScratchFolder folder;
    std::string library = folder / "no_unnamed_files.so", log = folder / "refused";
    Refusals()
    {
        std::filesystem::copy_file(SHELVIX_NO_UNNAMED_FILES, library);
        std::ofstream{log};
        if (chmod(log.c_str(), 0666) != 0 || chmod(folder.path().c_str(), 0755) != 0)
            std::abort();
    }
    std::vector<std::string> launcher(std::vector<std::string> before = {}) const
    {
        before.insert(before.end(), {"/usr/bin/env", "LD_PRELOAD=" + library, "SHELVIX_UNNAMED_FILES_REFUSED=" + log});
        return before;
    }
    bool any() const { return !tooltest::fileBytes(log).empty(); }
};

ToolRun renderWithoutUnnamedFiles(const Refusals& refusals, const std::vector<std::string>& arguments)
{
    return tooltest::runToolThrough(refusals.launcher(), arguments);
}

std::vector<std::string> renderArguments(const ScratchFolder& folder, const std::string& in = "in.wav")
{
    return {"render", tooltest::bundle(), folder / in, folder / "out.wav", "-q"};
}

mode_t modeOf(const std::string& path)
{
    struct stat status { };
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(RenderWithoutUnnamedFiles, NewFilesGetTheUsualPermissionsUnderTheUmask)
{
    const Refusals refusals;
    ScratchFolder folder;
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, tooltest::noise(480, 0.5f, 1));
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        std::filesystem::remove(folder / "out.wav");  // a new file each time: a replaced one keeps its mode
        const mode_t previous = umask(mask);          // the tool inherits it
        const ToolRun run = renderWithoutUnnamedFiles(refusals, renderArguments(folder));
        umask(previous);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(modeOf(folder / "out.wav"), 0666 & ~mask) << "umask " << std::oct << mask;
    }
    EXPECT_TRUE(refusals.any()) << "the tool never asked for an unnamed file";
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

// A NaN late in the input, after much has been written: refused, new or old OUT.
TEST(RenderWithoutUnnamedFiles, ARefusedRenderLeavesNoFile)
{
    const Refusals refusals;
    ScratchFolder folder;
    std::vector<float> input = tooltest::noise(48000, 0.5f, 7);
    input[40000] = std::numeric_limits<float>::quiet_NaN();
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, input);
    ToolRun run = renderWithoutUnnamedFiles(refusals, renderArguments(folder));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"}) << "no hidden temporary file either";

    std::ofstream(folder / "out.wav") << "old";
    run = renderWithoutUnnamedFiles(refusals, renderArguments(folder));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(tooltest::fileBytes(folder / "out.wav"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "out.wav"}));
    EXPECT_TRUE(refusals.any()) << "the tool never asked for an unnamed file";
}

class RenderWithoutUnnamedFilesStopped : public testing::TestWithParam<int> { };

TEST_P(RenderWithoutUnnamedFilesStopped, LeavesNoFile)
{
    const int signal = GetParam();
    const Refusals refusals;
    ScratchFolder folder;
    // Long enough at one sample per block to be caught while rendering: seconds.
    tooltest::writeSparseAu(folder / "in.au", 1, int64_t{48000} * 60 * 20);
    tooltest::RunningTool tool({"render", tooltest::bundle(), folder / "in.au", folder / "out.wav", "--block", "1"}, "",
                               refusals.launcher());
    bool rendering = false;
    for (int i = 0; i < 20000 && !rendering; ++i) {  // until the hidden file is there, at most 20 s
        rendering = folder.names().size() > 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(rendering) << "no hidden file appeared beside OUT";
    kill(tool.pid(), signal);
    const ToolRun run = tool.wait();
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.au"}) << "the hidden file was left";
    EXPECT_TRUE(refusals.any()) << "the tool never asked for an unnamed file";
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderWithoutUnnamedFilesStopped, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) { return std::string(strsignal(info.param)); });

// A file of root's or nobody's, replaced by root or by nobody: the owner and
// the mode stay, a file nobody may not write is refused and kept.
struct ReplacedCase {
    const char* name;
    bool asNobody;
    mode_t folderMode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    int exitCode;
};

void PrintTo(const ReplacedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderWithoutUnnamedFilesReplacing : public testing::TestWithParam<ReplacedCase> { };

TEST_P(RenderWithoutUnnamedFilesReplacing, KeepsTheOwnerAndTheModeOrRefuses)
{
    const ReplacedCase& c = GetParam();
    if (geteuid() != 0 || (c.asNobody && !tooltest::canRunAsNobody()))
        GTEST_SKIP() << "needs root" << (c.asNobody ? " and setpriv, to run the tool as another user" : "");
    const Refusals refusals;
    ScratchFolder folder;
    tooltest::writeAudio(folder / "in.wav", kFloatWav, 48000, 1, tooltest::noise(4800, 0.5f, 3));
    const ToolRun plain = tooltest::runTool({"render", tooltest::bundle(), folder / "in.wav", folder / "plain.wav"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
    std::ofstream(folder / "out.wav") << "old";
    ASSERT_EQ(chown((folder / "out.wav").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod((folder / "out.wav").c_str(), c.mode), 0);

    const std::vector<std::string> arguments = {"render",
                                                c.asNobody ? tooltest::sharedCopy().bundle : tooltest::bundle(),
                                                folder / "in.wav", folder / "out.wav", "-q"};
    const ToolRun run = c.asNobody ? tooltest::RunningTool(arguments, "", refusals.launcher(tooltest::asNobody()),
                                                           tooltest::sharedCopy().tool)
                                         .wait()
                                   : renderWithoutUnnamedFiles(refusals, arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    struct stat status { };
    ASSERT_EQ(stat((folder / "out.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, c.owner);
    EXPECT_EQ(status.st_gid, c.group);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
    if (c.exitCode == 0) {
        EXPECT_EQ(tooltest::readAudio(folder / "out.wav").samples, tooltest::readAudio(folder / "plain.wav").samples);
        EXPECT_TRUE(refusals.any()) << "the tool never asked for an unnamed file";
    } else {
        EXPECT_EQ(tooltest::fileBytes(folder / "out.wav"), "old");
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "out.wav", "plain.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Owners, RenderWithoutUnnamedFilesReplacing,
                         testing::Values(ReplacedCase{"NobodysFileByRoot", false, 0755, 65534, 65534, 0604, 0},
                                         ReplacedCase{"ReadOnlyByNobody", true, 0777, 0, 65534, 0644, 1},
                                         ReplacedCase{"GroupWritableByNobody", true, 0777, 0, 65534, 0664, 0},
                                         ReplacedCase{"InAClosedFolderByNobody", true, 0755, 0, 65534, 0666, 0}),
                         [](const testing::TestParamInfo<ReplacedCase>& info) { return std::string(info.param.name); });

}  // namespace
