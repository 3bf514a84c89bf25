// A WAV past 4 GiB: 8 channels of 48 kHz float for 50 minutes are written as
// RF64, which libsndfile reads to the last frame, and the tool says so. The
// input is a sparse AU file (silence, noise at the end) of unknown size, so
// that only the output takes disk space: about 4.6 GB for a few seconds.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sndfile.h>
#include <unistd.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

constexpr int kChannels = 8;
constexpr int64_t kFrames = int64_t{48000} * 60 * 50;
constexpr int64_t kTailFrames = 4800;
constexpr uintmax_t kRoomNeeded = uintmax_t{5} << 30;

void putBigEndian(unsigned char* to, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// An AU header (its data size 0xFFFFFFFF: up to the end of the file), then
// silence the file system does not store, then `tail` as the last frames.
void writeSparseAu(const std::string& path, const std::vector<float>& tail)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    unsigned char header[24];
    const uint32_t fields[] = {0x2e736e64, 24, 0xFFFFFFFF, 6 /* 32-bit float */, 48000, kChannels};
    for (size_t i = 0; i < 6; ++i)
        putBigEndian(header + 4 * i, fields[i]);
    ASSERT_EQ(pwrite(fd, header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
    std::vector<unsigned char> bytes(tail.size() * 4);
    for (size_t i = 0; i < tail.size(); ++i) {
        uint32_t bits;
        std::memcpy(&bits, &tail[i], 4);
        putBigEndian(bytes.data() + 4 * i, bits);
    }
    const off_t end = 24 + static_cast<off_t>(kFrames) * kChannels * 4;
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), end - static_cast<off_t>(bytes.size())),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
}

TEST(RenderLargeFile, PastFourGibibytesIsWrittenAsRf64AndSaidSo)
{
    tooltest::ScratchFolder folder;
    const uintmax_t room = std::filesystem::space(folder.path()).available;
    if (room < kRoomNeeded)
        GTEST_SKIP() << "needs about 5 GB free in " << folder.path().parent_path() << " for a moment, has "
                     << room / 1000000 << " MB";
    const std::vector<float> tail = tooltest::noise(kTailFrames * kChannels, 0.5f, 8);
    writeSparseAu(folder / "in.au", tail);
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
