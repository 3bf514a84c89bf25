// Replacing an OUT that may be written but not renamed over (its folder is
// closed to the user, or its owner cannot be given back): the render is
// copied into the old file, which must end whole, old or new, whatever else
// happens: a second render at the same time, a signal during the copy, a
// full disk. A preloaded library (closed_folders.c) closes every folder but
// the tool's temporary one to new files, which shows a test run as root that
// path in any folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sndfile.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

// ThreadSanitizer delivers a signal only once a blocking call it knows of
// returns, and flock is none: the tool under it waits on for the lock.
#if defined(__SANITIZE_THREAD__)
#define THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define THREAD_SANITIZED 1
#endif
#endif
#ifndef THREAD_SANITIZED
#define THREAD_SANITIZED 0
#endif

namespace {

using tooltest::fileBytes;
using tooltest::ScratchFolder;

const int kPcm24Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_24;

// The tool's environment for the copy: its temporary file in `temporary`
// (a folder of the test's, the only one open to new files), not in /tmp.
std::vector<std::string> copying(const ScratchFolder& temporary, const std::string& extra = "")
{
    std::vector<std::string> launcher = {"env", "TMPDIR=" + temporary.path().string(),
                                         "SHELVIX_OPEN_FOLDER=" + temporary.path().string(),
                                         std::string("LD_PRELOAD=") + SHELVIX_CLOSED_FOLDERS};
    if (!extra.empty())
        launcher.push_back(extra);
    return launcher;
}

// An input, the old OUT, and what the render of the input is at each Gain.
struct Replacing {
    ScratchFolder folder, temporary;
    std::string old;
    explicit Replacing(size_t frames = 48000, size_t oldFrames = 24000)
    {
        tooltest::writeAudio(folder / "in.wav", kPcm24Wav, 48000, 1, tooltest::noise(frames, 0.25f, 5));
        tooltest::writeAudio(folder / "old.wav", kPcm24Wav, 48000, 1, tooltest::noise(oldFrames, 0.5f, 6));
        old = fileBytes(folder / "old.wav");
        std::filesystem::copy_file(folder / "old.wav", folder / "out.wav");
    }
    std::string renderedAt(const std::string& gain)
    {
        const std::string name = folder / ("gain" + gain + ".wav");
        const tooltest::ToolRun run =
            tooltest::runTool({"render", tooltest::bundle(), folder / "in.wav", name, "-q", "--set", "Gain=" + gain});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string bytes = fileBytes(name);
        std::filesystem::remove(name);
        return bytes;
    }
    std::vector<std::string> render(const std::string& gain) const
    {
        return {"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav", "-q", "--set", "Gain=" + gain};
    }
};

TEST(RenderCopyingIntoPlace, ReplacesAnOldFileLongerOrShorterThanTheNewOne)
{
    for (const size_t oldFrames : {size_t{1000}, size_t{200000}}) {
        Replacing r(48000, oldFrames);
        const std::string expected = r.renderedAt("6");
        const tooltest::ToolRun run = tooltest::runToolThrough(copying(r.temporary), r.render("6"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fileBytes(r.folder / "out.wav") == expected) << "old frames " << oldFrames;
        EXPECT_EQ(r.folder.names(), (std::vector<std::string>{"in.wav", "old.wav", "out.wav"}));
        EXPECT_TRUE(r.temporary.names().empty());
    }
}

// Renders at once, each at its own Gain, into one OUT: the file is one of
// them whole, never 1 MiB blocks of several.
TEST(RenderCopyingIntoPlace, RendersAtOnceTakeTurnsAndLeaveOneOfThemWhole)
{
    Replacing r(1500000);  // 4.5 MB: several blocks of the copy
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back(r.renderedAt(std::to_string(2 * i - 6)));
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<tooltest::RunningTool>> tools;
        for (int i = 0; i < 6; ++i)
            tools.push_back(
                std::make_unique<tooltest::RunningTool>(r.render(std::to_string(2 * i - 6)), "", copying(r.temporary)));
        for (auto& tool : tools) {
            const tooltest::ToolRun run = tool->wait();
            EXPECT_EQ(run.exitCode, 0) << run.err;
        }
        const std::string result = fileBytes(r.folder / "out.wav");
        EXPECT_NE(std::find(expected.begin(), expected.end(), result), expected.end())
            << "round " << round << ": OUT is no render whole (" << result.size() << " bytes)";
        EXPECT_TRUE(r.temporary.names().empty());
    }
}

// Whether process `pid`, once it is the tool, has `path` open.
bool hasOpen(int pid, const std::string& path)
{
    std::error_code error;
    const std::string proc = "/proc/" + std::to_string(pid);
    if (std::filesystem::read_symlink(proc + "/exe", error).filename() != "shelvix-host")
        return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (std::filesystem::read_symlink(entry.path(), error) == path && !error)
            return true;
    return false;
}

// The tool started on `arguments`, stopped at the copy by the lock the test
// holds on OUT until release().
class HeldAtTheCopy {
public:
    HeldAtTheCopy(const std::string& out, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& launcher)
        : lock_(open(out.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_EQ(flock(lock_, LOCK_EX), 0);
        tool_ = std::make_unique<tooltest::RunningTool>(arguments, "", launcher);
        for (int i = 0; i < 20000 && !waiting_; ++i) {  // at most 20 s
            waiting_ = hasOpen(tool_->pid(), out);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~HeldAtTheCopy() { release(); }
    bool waiting() const { return waiting_; }
    void release()
    {
        if (lock_ >= 0)
            close(lock_);
        lock_ = -1;
    }
    tooltest::RunningTool& tool() { return *tool_; }

private:
    int lock_;
    bool waiting_ = false;
    std::unique_ptr<tooltest::RunningTool> tool_;
};

class RenderCopyInterrupted : public testing::TestWithParam<int> { };

TEST_P(RenderCopyInterrupted, WhileWaitingForTheFileKeepsTheOldOneAndSaysSo)
{
#if THREAD_SANITIZED
    GTEST_SKIP() << "ThreadSanitizer holds the signal back until the lock is free";
#endif
    Replacing r;
    HeldAtTheCopy held(r.folder / "out.wav", r.render("6"), copying(r.temporary));
    ASSERT_TRUE(held.waiting());
    kill(held.tool().pid(), GetParam());
    const tooltest::ToolRun run = held.tool().wait();
    EXPECT_EQ(run.signal, GetParam());
    EXPECT_NE(run.err.find("waiting for another program that is writing " + r.folder / "out.wav"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("interrupted: " + r.folder / "out.wav" + " was not written; old file kept"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fileBytes(r.folder / "out.wav") == r.old);
    EXPECT_TRUE(r.temporary.names().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderCopyInterrupted, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(strsignal(info.param)); });

// A signal at moments spread over the copy of 32 MB: OUT ends old or new
// whole, as the message says, never cut short.
TEST(RenderCopyInterrupted, DuringTheCopyEndsOldOrNewAndSaysWhich)
{
    ScratchFolder folder, temporary;
    tooltest::writeSparseAu(folder / "in.au", 1, 8000000);
    ASSERT_EQ(tooltest::runTool({"render", tooltest::bundle(), folder / "in.au", folder / "new.au", "-q"}).exitCode, 0);
    const std::string expected = fileBytes(folder / "new.au");
    const std::string old(3000000, 'o');
    int replaced = 0, kept = 0;
    for (const int microseconds : {0, 300, 1000, 2000, 4000, 8000, 16000, 40000}) {
        std::ofstream(folder / "out.au", std::ios::binary | std::ios::trunc) << old;
        HeldAtTheCopy held(folder / "out.au", {"render", tooltest::bundle(), folder / "in.au", folder / "out.au", "-q"},
                           copying(temporary));
        ASSERT_TRUE(held.waiting());
        held.release();
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
        kill(held.tool().pid(), SIGTERM);
        const tooltest::ToolRun run = held.tool().wait();
        const std::string result = fileBytes(folder / "out.au");
        if (run.signal == 0) {  // done before the signal came
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(result == expected);
        } else if (run.err.find(folder / "out.au" + " was replaced") != std::string::npos) {
            ++replaced;
            EXPECT_TRUE(result == expected) << microseconds << " us: " << run.err;
        } else {
            ++kept;
            EXPECT_NE(run.err.find(folder / "out.au" + " was not written; old file kept"), std::string::npos)
                << run.err;
            EXPECT_TRUE(result == old) << microseconds << " us: " << result.size() << " bytes";
        }
        EXPECT_TRUE(temporary.names().empty());
    }
    RecordProperty("replaced", replaced);
    RecordProperty("kept", kept);
}

// A file system too small for the new file beside the old one: the old file
// stays whole and the message says so. The small disk is a tmpfs mounted in
// a mount namespace of the tool's own, which takes root.
TEST(RenderCopyingIntoPlace, OnAFullDiskKeepsTheOldFileWhole)
{
    Replacing r(144000, 24000);  // 432 KB over 72 KB
    std::filesystem::create_directory(r.folder / "disk");
    const std::string script = "mount -t tmpfs -o size=256k tmpfs disk || exit 77; cp old.wav disk/out.wav; "
                               "\"$@\"; status=$?; cp disk/out.wav after.wav; exit $status";
    std::vector<std::string> launcher = {"unshare", "-m", "sh", "-c", script, "sh"};
    for (const std::string& part : copying(r.temporary))
        launcher.push_back(part);
    const tooltest::ToolRun run = tooltest::runToolThrough(
        launcher, {"render", tooltest::bundle(), "in.wav", "disk/out.wav", "-q"}, r.folder.path().string());
    if (run.exitCode == 77 || run.err.find("unshare") != std::string::npos)
        GTEST_SKIP() << "cannot mount a small file system here: " << run.err;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write disk/out.wav: No space left on device; old file kept"), std::string::npos)
        << run.err;
    EXPECT_TRUE(fileBytes(r.folder / "after.wav") == r.old);
    EXPECT_TRUE(r.temporary.names().empty());
}

}  // namespace
