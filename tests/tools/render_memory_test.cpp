// The memory a render takes stays under 256 MB at any channel count and
// --block: a block too long for the channels is refused, naming the
// largest that fits, before anything is allocated; automation points cost
// the same on one line as one per line.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::ScratchFolder;

// A sanitizer's shadow memory and quarantine are no figures of the tool's.
constexpr bool kPeaksMeasured = !SHELVIX_HOST_SANITIZED;

// The peak resident memory of one run of the tool in MB (a child of a child
// of ours, so that no other run's peak counts), or -1 when it failed.
int peakMegabytes(const std::vector<std::string>& arguments)
{
    const pid_t child = fork();
    if (child == 0) {
        const tooltest::ToolRun run = tooltest::runTool(arguments);
        struct rusage usage { };
        getrusage(RUSAGE_CHILDREN, &usage);
        _exit(run.exitCode == 0 ? static_cast<int>(std::min<long>(usage.ru_maxrss / 1024, 254)) : 255);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

struct BlockCase {
    int channels;
    int block;
    std::vector<std::string> options;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.channels << " channels, --block " << c.block;
}

class RenderMemory : public testing::TestWithParam<BlockCase> { };

TEST_P(RenderMemory, StaysUnder256MegabytesAtTheLargestBlockAllowed)
{
    const BlockCase& c = GetParam();
    ScratchFolder folder;
    tooltest::writeSparseAu(folder / "in.au", c.channels, c.block + 100);
    std::vector<std::string> arguments = {
        "render", tooltest::bundle(), folder / "in.au", folder / "out.au", "--block", std::to_string(c.block), "-q"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const int peak = peakMegabytes(arguments);
    EXPECT_GT(peak, 0) << "the render failed";
    if (kPeaksMeasured)
        EXPECT_LT(peak, 254);

    arguments[5] = std::to_string(c.block + 1);
    const tooltest::ToolRun refused = tooltest::runTool(arguments);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--block " + std::to_string(c.block + 1) + " is too long for"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("holds blocks of at most " + std::to_string(c.block) + " samples"), std::string::npos)
        << refused.err;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.au", "out.au"})) << "the refused render wrote nothing";
}

// The largest blocks the 160 MiB of buffers hold: every channel filtered,
// and one of many (whose input frames are buffered all the same).
INSTANTIATE_TEST_SUITE_P(Channels, RenderMemory,
                         testing::Values(BlockCase{1024, 5851, {}}, BlockCase{8, 748982, {}},
                                         BlockCase{1024, 13635, {"--channel", "7"}}),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                             return std::to_string(info.param.channels) + "Channels" +
                                    (info.param.options.empty() ? "" : "OneFiltered");
                         });

TEST(RenderMemory, TheLongestBlockOfAMonoFileIsAllowed)
{
    ScratchFolder folder;
    tooltest::writeSparseAu(folder / "in.au", 1, 1 << 21);
    const int peak =
        peakMegabytes({"render", tooltest::bundle(), folder / "in.au", folder / "out.au", "--block", "1048576", "-q"});
    EXPECT_GT(peak, 0);
    if (kPeaksMeasured)
        EXPECT_LT(peak, 100);
}

TEST(RenderMemory, AutomationPointsCostTheSameOnOneLineAsOnePerLine)
{
    if (!kPeaksMeasured)
        GTEST_SKIP() << "a sanitizer's memory is no figure of the tool's";
    ScratchFolder folder;
    tooltest::writeSparseAu(folder / "in.au", 1, 48000);
    constexpr int kPoints = 1000000;
    {
        std::ofstream lines(folder / "lines.txt"), line(folder / "line.txt");
        line << "Gain=";
        for (int i = 0; i < kPoints; ++i) {
            lines << "Gain=" << i << ":" << i % 12 << "\n";
            line << (i ? "," : "") << i << ":" << i % 12;
        }
        line << "\n";
    }
    auto peakWith = [&](const std::string& file) {
        return peakMegabytes({"render", tooltest::bundle(), folder / "in.au", folder / "out.au", "--automate-file",
                              folder / file, "-q"});
    };
    const int perLine = peakWith("lines.txt"), oneLine = peakWith("line.txt");
    ASSERT_GT(perLine, 0);
    ASSERT_GT(oneLine, 0);
    EXPECT_LT(perLine, oneLine * 5 / 4 + 4) << "MB";
    EXPECT_LT(oneLine, 80) << "MB for 16 MB of points";
}

}  // namespace
