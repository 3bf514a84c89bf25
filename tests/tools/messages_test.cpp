// Messages that name the real problem, where the first guess would mislead:
// a file name that looks like an option, an input the user may not read,
// values printed as people write them, the automation file's format in --help.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::runTool;

// Every test starts with a folder holding one file: a mono 48 kHz float WAV of 480 samples (10 ms)
// whose name begins with a dash. The checks on folder.names() rely on that start, so a second file
// written here would break them.
class Messages : public testing::Test {
protected:
    void SetUp() override
    {
        tooltest::writeAudio(folder / "-take.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1,
                             tooltest::noise(480, 0.5f, 1));
    }
    tooltest::ScratchFolder folder;
};

TEST_F(Messages, AnInputNamedLikeAnOptionGetsTheWaysToNameIt)
{
    // The scratch folder is the working directory, so the name can be passed bare, dash first.
    // Built with folder / it would begin with the folder's path and no longer look like an option.
    const tooltest::ToolRun run = runTool({"render", tooltest::bundle(), "-take.wav", "out.wav"}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    // Were the name dropped as an option, out.wav would slide into the input's place and OUT would
    // seem to be missing. That message would hide the cause.
    EXPECT_EQ(run.err.find("OUT is required"), std::string::npos) << run.err;
    for (const char* part : {"-take.wav", "./-take.wav", "--"})
        EXPECT_NE(run.err.find(part), std::string::npos) << part << " missing from: " << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"-take.wav"});

    // Follows both hints. -q stands before them because after "--" a leading dash no longer marks
    // an option.
    for (const std::vector<std::string>& named :
         {std::vector<std::string>{"./-take.wav", "a.wav"}, std::vector<std::string>{"--", "-take.wav", "b.wav"}}) {
        std::vector<std::string> arguments = {"render", tooltest::bundle(), "-q"};
        arguments.insert(arguments.end(), named.begin(), named.end());
        const tooltest::ToolRun hinted = runTool(arguments, folder.path());
        EXPECT_EQ(hinted.exitCode, 0) << hinted.err;
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"-take.wav", "a.wav", "b.wav"}));
}

// Root reads any file, so as root the tool runs as nobody (setpriv, from
// util-linux) over a folder nobody may enter.
TEST_F(Messages, AnUnreadableInputSaysPermissionDenied)
{
    ASSERT_EQ(chmod((folder / "-take.wav").c_str(), 0), 0);
    tooltest::ToolRun run;
    if (geteuid() == 0) {
        if (!tooltest::canRunAsNobody())
            GTEST_SKIP() << "running as root without setpriv (util-linux) to drop to nobody";
        ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
        run = tooltest::runToolAsNobody({"render", tooltest::sharedCopy().bundle, "./-take.wav", "out.wav"},
                                        folder.path());
    } else {
        run = runTool({"render", tooltest::bundle(), "./-take.wav", "out.wav"}, folder.path());
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot read ./-take.wav: Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("not an audio file"), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"-take.wav"});
}

// The values a run prints: of each line the part after its first ": ", but
// for the line naming the file written (paths hold random folder names).
std::string valuesPrinted(const std::string& out)
{
    std::string values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (line.rfind("wrote ", 0) != 0 && colon != std::string::npos)
            values += line.substr(colon + 2) + "\n";
    }
    return values;
}

TEST_F(Messages, MinusZeroIsPrintedAsZero)
{
    const tooltest::ToolRun run =
        runTool({"render", tooltest::bundle(), "./-take.wav", "out.wav", "--set", "Gain=-0"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(valuesPrinted(run.out).find("Gain 0 dB"), std::string::npos) << run.out;
    EXPECT_EQ(valuesPrinted(run.out).find("-0"), std::string::npos) << run.out;
    const tooltest::ToolRun response =
        runTool({"response", tooltest::bundle(), "--set", "Gain=-0", "-o", folder / "r.svg"});
    ASSERT_EQ(response.exitCode, 0) << response.err;
    EXPECT_NE(valuesPrinted(response.out).find("Gain 0 dB"), std::string::npos) << response.out;
    EXPECT_EQ(valuesPrinted(response.out).find("-0"), std::string::npos) << response.out;
}

TEST(Help, SaysTheAutomationFileFormat)
{
    // Help that was asked for is a success: exit code 0, with the text on standard output and not
    // on the error stream.
    const tooltest::ToolRun run = runTool({"render", "--help"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* part : {"--automate-file", "one per line", "NAME=TIME:VALUE", "--sample-format"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " missing from:\n" << run.out;
}

}  // namespace
