// A WAV past 4 GiB: 8 channels of 48 kHz float for 50 minutes are written as
// RF64, which libsndfile reads to the last frame, and the tool says so. The
// input is a sparse AU file (silence, noise at the end) of unknown size, so
// that only the output takes disk space: about 4.6 GB for a few seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

constexpr int kChannels = 8;
constexpr int64_t kFrames = int64_t{48000} * 60 * 50;
constexpr int64_t kTailFrames = 4800;
constexpr uintmax_t kRoomNeeded = uintmax_t{5} << 30;

TEST(RenderLargeFile, PastFourGibibytesIsWrittenAsRf64AndSaidSo)
{
    tooltest::ScratchFolder folder;
    const uintmax_t room = std::filesystem::space(folder.path()).available;
    if (room < kRoomNeeded)
        GTEST_SKIP() << "needs about 5 GB free in " << folder.path().parent_path() << " for a moment, has "
                     << room / 1000000 << " MB";
    const std::vector<float> tail = tooltest::noise(kTailFrames * kChannels, 0.5f, 8);
    tooltest::writeSparseAu(folder / "in.au", kChannels, kFrames, tail);
    // At the defaults the plug-in gives its input back bit for bit.
    const tooltest::ToolRun run =
        tooltest::runTool({"render", tooltest::bundle(), folder / "in.au", folder / "out.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("shelvix-host: note: " + folder / "out.wav" + " holds over 4 GiB: written as RF64"),
              std::string::npos)
        << run.err;

    SF_INFO info{};
    SNDFILE* file = sf_open((folder / "out.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.frames, kFrames);
    std::vector<float> last(tail.size());
    ASSERT_EQ(sf_seek(file, kFrames - kTailFrames, SEEK_SET), kFrames - kTailFrames);
    EXPECT_EQ(sf_readf_float(file, last.data(), kTailFrames), kTailFrames);
    sf_close(file);
    EXPECT_EQ(last, tail);
}

}  // namespace
