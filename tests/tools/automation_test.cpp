// `render --automate`: points land on their exact samples (the processor only
// applies changes at the start of a block, so the tool must cut blocks
// there), and ramps step as documented.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sndfile.h>

#include "metadata/parameters.h"
#include "tests/support/bundle.h"
#include "tests/support/exact_numbers.h"
#include "tests/tools/audio_samples.h"
#include "tests/tools/reference_shelf.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::runTool;

// A change for the reference: at `sample`, engine parameter `index` becomes `value`.
struct Change {
    // Counted from the start of the input. A list of changes must be in ascending order, since the
    // reference is run piece by piece from one change to the next.
    size_t sample;
    size_t index;
    float value;
};

// Plays the input through the shelf in pieces cut at the changes. Each value is set after the
// samples before it have been played, so the sample at the change is the first one to feel it.
std::vector<float> referenceWithChanges(tooltest::ReferenceShelf& shelf, const std::vector<float>& in,
                                        const std::vector<Change>& changes)
{
    std::vector<float> out(in.size());
    size_t position = 0;
    // One pass more than there are changes: the last plays what remains up to the end of the
    // input. Two changes at one sample give an empty piece between them, so the later value wins.
    for (size_t i = 0; i <= changes.size(); ++i) {
        const size_t end = i < changes.size() ? changes[i].sample : in.size();
        shelf.process(in.data() + position, out.data() + position, end - position);
        position = end;
        if (i < changes.size())
            shelf.set(changes[i].index, changes[i].value);
    }
    return out;
}

// Stricter than ==, which takes -0 for 0: the output must be the same float to the last bit.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using test::firstDifference;

class Automation : public testing::Test {
protected:
    void SetUp() override
    {
        // Half a second, 22050 samples, so every point in these tests falls inside the input.
        input = tooltest::noise(static_cast<size_t>(rate / 2), 0.5f, 5);
        tooltest::writeAudio(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, 1, input);
    }
    // Runs the tool over the fixture's input with the given options and reads back the result. A
    // failed run is reported with the tool's own message, but does not stop the test. Repeated
    // calls write to the same out.wav.
    std::vector<float> render(std::vector<std::string> options)
    {
        std::vector<std::string> arguments = {"render", tooltest::bundle(), folder / "in.wav", folder / "out.wav"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const tooltest::ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return tooltest::readAudio(folder / "out.wav").samples;
    }
    float gain(double plain) { return tooltest::pluginPlain(*instance, dataGainParameterId, plain, -20, 20); }
    float cutoff(double plain) { return tooltest::pluginPlain(*instance, dataCutoffParameterId, plain, 20, 20000); }

    static constexpr int rate = 44100;
    tooltest::ScratchFolder folder;
    std::vector<float> input;
    std::unique_ptr<host::PluginInstance> instance = test::instance();
};

TEST_F(Automation, AJumpGivenInSecondsLandsOnItsSample)
{
    // 0.25 s at 44100 Hz is sample 11025, inside a block of 700.
    const std::vector<float> out = render({"--automate", "Gain=0s:0,0.25s:0,0.25s:12", "--block", "700"});
    // The two points at 0 dB only hold the level, so the reference needs just the jump. With
    // blocks of 700, sample 11025 lies 525 samples into the block that starts at 10500.
    tooltest::ReferenceShelf shelf(rate, 1000, 0);
    EXPECT_EQ(firstDifference(out, referenceWithChanges(shelf, input, {{11025, engineParameterGain, gain(12)}})), -1);
    // At 0 dB the shelf is transparent, so the jump shows exactly where it lands.
    for (size_t i = 0; i < 11025; ++i)
        ASSERT_TRUE(sameBits(out[i], input[i])) << "sample " << i << " changed before the point";
    // Together with the loop above this pins the jump from both sides: nothing before sample 11025
    // may change, and that sample must.
    EXPECT_FALSE(sameBits(out[11025], input[11025]));
}

TEST_F(Automation, PointsOfTwoParametersGivenInSamplesAndMillisecondsLandOnTheirSamples)
{
    // Neither point falls on a block's edge: 3001 is 5 * 512 + 441, and 250 ms is sample 11025, or
    // 21 * 512 + 273. Gain has three points at 250 ms, 6, -6 and -3 dB; only the last may be
    // heard, so the reference never sees -6.
    const std::vector<float> out = render({"--automate", "Cutoff=0:3000,3001:3000,3001:200", "--automate",
                                           "Gain=0ms:6,250ms:6,250ms:-6,250ms:-3", "--block", "512"});
    tooltest::ReferenceShelf shelf(rate, cutoff(3000), gain(6));
    const std::vector<float> expected = referenceWithChanges(
        shelf, input, {{3001, engineParameterCutoff, cutoff(200)}, {11025, engineParameterGain, gain(-3)}});
    EXPECT_EQ(firstDifference(out, expected), -1);
}

TEST_F(Automation, ARampStepsEveryRampStepSamplesFromItsFirstPoint)
{
    // From 0 dB at sample 1000 to 12 dB at sample 5800, linear in normalized
    // value, one step every 100 samples counted from sample 1000; blocks
    // longer than a step, and shorter, which start inside steps.
    const double from = instance->plainToNormalized(dataGainParameterId, 0);
    // The ramp's ends are taken in normalized value because the steps are even there, not
    // necessarily in dB.
    const double to = instance->plainToNormalized(dataGainParameterId, 12);
    std::vector<Change> changes;
    for (size_t step = 1000; step <= 5800; step += 100) {
        // Step 3400, for example, is 2400 / 4800, halfway between the ends. The last step takes
        // the end value itself, so that rounding in the sum cannot shift its bits.
        const double normalized = step == 5800 ? to : from + (to - from) * static_cast<double>(step - 1000) / 4800;
        changes.push_back({step, engineParameterGain,
                           tooltest::pluginPlainOfNormalized(*instance, dataGainParameterId, normalized, -20, 20)});
    }
    for (const char* block : {"256", "32"}) {
        const std::vector<float> out = render(
            {"--set", "Cutoff=400", "--automate", "Gain=1000:0,5800:12", "--ramp-step", "100", "--block", block});
        tooltest::ReferenceShelf shelf(rate, cutoff(400), gain(0));
        EXPECT_EQ(firstDifference(out, referenceWithChanges(shelf, input, changes)), -1) << "block " << block;
    }
}

TEST_F(Automation, TheFirstPointHoldsFromTheStartWithoutAGlide)
{
    // The first point comes only at sample 2000, yet the reference has 9 dB from sample 0 on. A
    // tool that started at the default and moved at the point would differ from the first samples.
    const std::vector<float> out = render({"--automate", "Gain=2000:9,4000:9"});
    tooltest::ReferenceShelf shelf(rate, 1000, gain(9));
    EXPECT_EQ(firstDifference(out, shelf.process(input)), -1);
}

TEST_F(Automation, TenThousandPointsFromAFileLandOnTheirSamples)
{
    // A jump every 2 samples (a ramp steps only every --ramp-step samples):
    // half of them on one line, the rest one point a line, merged into one lane.
    const double levels[] = {-6, 0, 6, 12};
    // The first line holds samples 0 to 9998 and the lines after it 10000 to 19998, all within the
    // 22050 samples of input. The comment, the blank line and the dB unit exercise the file's
    // syntax as well.
    std::ofstream file(folder / "points.txt");
    file << "# Gain, a jump every 2 samples\nGain=";
    for (int i = 0; i < 5000; ++i)
        file << (i ? "," : "") << 2 * i << ":" << levels[i % 4];
    file << "\n\n";
    for (int i = 5000; i < 10000; ++i)
        file << "Gain=" << 2 * i << ":" << levels[i % 4] << "dB\n";
    // Closing writes out what the stream still buffers; the tool must find the whole file.
    file.close();
    const std::vector<float> out = render({"--automate-file", folder / "points.txt"});

    std::vector<Change> changes;
    // Starts at 1 because the point at sample 0 is the gain the reference shelf is made with.
    for (size_t i = 1; i < 10000; ++i)
        changes.push_back({2 * i, engineParameterGain, gain(levels[i % 4])});
    tooltest::ReferenceShelf shelf(rate, 1000, gain(levels[0]));
    EXPECT_EQ(firstDifference(out, referenceWithChanges(shelf, input, changes)), -1);
}

TEST_F(Automation, RepeatedListsOfOneParameterMergeInTimeOrder)
{
    // Merged by time, Gain reads 0:3, 1000:3, 1000:9, 2000:9, 2000:3, 3000:3, 3000:-6: flat
    // stretches with three jumps. Played one list after the other, the points would run back from
    // 3000 to 1000.
    const std::vector<float> merged = render({"--automate", "Gain=0:3,3000:3,3000:-6", "--automate",
                                              "Gain=1000:3,1000:9,2000:9,2000:3", "--automate", "Cutoff=0:300"});
    tooltest::ReferenceShelf shelf(rate, cutoff(300), gain(3));
    const std::vector<float> expected = referenceWithChanges(shelf, input,
                                                             {{1000, engineParameterGain, gain(9)},
                                                              {2000, engineParameterGain, gain(3)},
                                                              {3000, engineParameterGain, gain(-6)}});
    EXPECT_EQ(firstDifference(merged, expected), -1);
}

}  // namespace
