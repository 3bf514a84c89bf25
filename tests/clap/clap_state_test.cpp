// The state extension against the VST 3 processor: the same 8 bytes saved for
// the same values, through streams that move one byte a call both ways; the
// same streams taken and refused, and a refused one changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "clap_host/byte_streams.h"
#include "host/parameter_changes.h"
#include "tests/clap/clap_module.h"
#include "tests/lv2/lv2_module.h"
#include "tests/support/bundle.h"
#include "tests/support/exact_numbers.h"
#include "tests/support/state_bytes.h"

namespace claptest {
namespace {

using test::stateBytes;
using test::stateBytesOfBits;

// The cutoff is converted because its CLAP value is the position on the logarithmic scale, while
// the gain's value is already in dB. The flush applies both without any audio.
void setValues(claphost::Instance& plugin, double cutoff, double gain)
{
    claphost::InputEvents events;
    events.addParamValue(0, cutoffId, eventValue(cutoffId, cutoff));
    events.addParamValue(0, gainId, gain);
    plugin.flush(events);
}

// The VST 3 processor's state after the same values as normalized changes.
std::vector<uint8_t> vst3StateOf(double cutoff, double gain)
{
    auto vst3 = test::instance();
    host::ParameterChanges changes;
    changes.add({cutoffId, 0, vst3->plainToNormalized(cutoffId, cutoff)});
    changes.add({gainId, 0, vst3->plainToNormalized(gainId, gain)});
    // A block of zero frames carries the changes into the processor without playing anything. The
    // pointers still lead to a real float.
    float none = 0;
    vst3->activate(48000);
    vst3->process(&none, &none, 0, &changes);
    return vst3->saveState();
}

bool vst3Takes(const std::vector<uint8_t>& bytes)
{
    // A new instance for each question, so that what one load leaves behind cannot influence the
    // next answer.
    return test::instance()->loadState(bytes);
}

TEST(ClapState, SavesTheVst3BuildsBytesOneByteACallOrAllAtOnce)
{
    // The defaults, both ends of both ranges, and values such as 1234.5 and 0.1 that depend on how
    // the conversions round. The bytes have to agree even though the two builds receive the cutoff
    // by different routes.
    const struct {
        double cutoff, gain;
    } cases[] = {{1000, 0}, {500, 6}, {20, -20}, {20000, 20}, {1234.5, -7.25}, {63, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoff << " Hz, " << c.gain << " dB");
        Session s;
        setValues(*s.instance, c.cutoff, c.gain);
        const std::vector<uint8_t> expected = vst3StateOf(c.cutoff, c.gain);
        ASSERT_EQ(expected.size(), stateSize);
        EXPECT_EQ(s.instance->saveState(), expected);
        // The number is the most bytes the stream takes in one call, so the plug-in has to go on
        // with the rest after a short write: 8 writes here, and at least 3 in the next line, such
        // as 3, 3 and 2 bytes.
        EXPECT_EQ(s.instance->saveState(1), expected);
        EXPECT_EQ(s.instance->saveState(3), expected);
    }
    Session fresh;
    // A session that was sent nothing saves the defaults, not zeros or an empty state.
    EXPECT_EQ(fresh.instance->saveState(), test::savedStateBytes(test::Values::defaults()));
}

TEST(ClapState, LoadsOneByteACallWhatTheVst3ProcessorWrote)
{
    // The sizes cover reads that divide the 8 bytes evenly and one that does not: 5 leaves 3 for a
    // second read. The last hands over everything at once.
    for (uint64_t chunk : {uint64_t{1}, uint64_t{2}, uint64_t{5}, UINT64_MAX}) {
        SCOPED_TRACE(chunk);
        Session s;
        const std::vector<uint8_t> saved = vst3StateOf(250, -12.5);
        ASSERT_TRUE(s.instance->loadState(saved, chunk));
        // -12.5 has an exact float, so the value can be compared without a tolerance after its way
        // through the state.
        EXPECT_EQ(s.instance->paramValue(gainId), -12.5);
        EXPECT_EQ(s.instance->saveState(), saved);
    }
}

TEST(ClapState, LoadedValuesSoundAsTheVst3ProcessorPlaysThem)
{
    // A state loaded on the main thread while processing reaches the audio.
    const std::vector<float> in = lv2test::noise(4096, 0.8f, 2);
    const std::vector<uint8_t> state = stateBytes(300, 9);
    Session clap(48000);
    // Loaded after activation on both sides, so the change from the defaults to 300 Hz and 9 dB
    // happens while playing and has to run the same way in both outputs. The blocks are cut alike
    // for the same reason.
    ASSERT_TRUE(clap.instance->loadState(state));
    std::vector<float> clapOut(in.size()), vst3Out(in.size());
    for (size_t at = 0; at < in.size(); at += 512)
        clap.instance->process(in.data() + at, clapOut.data() + at, 512);
    auto vst3 = test::activeInstance(48000);
    ASSERT_TRUE(vst3->loadState(state));
    for (size_t at = 0; at < in.size(); at += 512)
        vst3->process(in.data() + at, vst3Out.data() + at, 512);
    // -1 is the answer when no sample differs, so this asks for equal output over the full length.
    EXPECT_EQ(test::firstDifference(clapOut, vst3Out), -1);
}

TEST(ClapState, AStateLoadedBeforeActivationPlaysFromTheFirstFrameWithoutAGlide)
{
    // As the VST 3 processor given setState before setActive: the values are
    // taken before the filters reset, so nothing glides from the defaults.
    const std::vector<float> in = lv2test::noise(4096, 0.8f, 3);
    const std::vector<uint8_t> state = stateBytes(300, 9);
    Session clap;
    // The order is the point of the test: load, then activate, in both formats. Swapping the two
    // would turn it into the test above, with the change falling into the first frames.
    ASSERT_TRUE(clap.instance->loadState(state));
    ASSERT_TRUE(clap.instance->activate(48000));
    ASSERT_TRUE(clap.instance->startProcessing());
    std::vector<float> clapOut(in.size()), vst3Out(in.size());
    for (size_t at = 0; at < in.size(); at += 512)
        clap.instance->process(in.data() + at, clapOut.data() + at, 512);
    auto vst3 = test::instance();
    ASSERT_TRUE(vst3->loadState(state));
    ASSERT_TRUE(vst3->activate(48000));
    for (size_t at = 0; at < in.size(); at += 512)
        vst3->process(in.data() + at, vst3Out.data() + at, 512);
    EXPECT_EQ(test::firstDifference(clapOut, vst3Out), -1);
}

TEST(ClapState, TakesAndClampsWhatTheVst3ProcessorTakes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities and values outside the range are taken, unlike the NaNs of the next test.
    // 19.999998f is just below the lowest cutoff, and 1e-45f is the smallest positive float, a
    // gain that has to survive as it is or be treated as the other build treats it.
    const std::vector<uint8_t> cases[] = {
        stateBytes(50000, -30),         stateBytes(inf, -inf),  stateBytes(-inf, inf),       stateBytes(0, 20.5f),
        stateBytes(19.999998f, 1e-45f), stateBytes(20000, -20), stateBytes(500.25f, 6.125f),
    };
    for (const auto& bytes : cases) {
        Session s;
        // Checks the premise first: the case belongs here just because the VST 3 processor accepts
        // it. The expected bytes come from that processor as well, so no clamped values are
        // written down in this test.
        ASSERT_TRUE(vst3Takes(bytes));
        EXPECT_TRUE(s.instance->loadState(bytes, 1));
        auto vst3 = test::instance();
        vst3->loadState(bytes);
        EXPECT_EQ(s.instance->saveState(), vst3->saveState());
    }
}

TEST(ClapState, RefusesWhatTheVst3ProcessorRefusesAndChangesNothing)
{
    const std::vector<uint8_t> good = stateBytes(100, 12);
    std::vector<uint8_t> twoStates = good;
    // 16 bytes whose first half is a good state, so a loader that stops reading after 8 bytes
    // would take it. It has to look for the end of the stream.
    twoStates.insert(twoStates.end(), good.begin(), good.end());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the rows with one NaN, the other value is the good one, so that the NaN alone is the
    // reason to refuse, whichever place it stands in. The truncated rows are the beginning of a
    // good state for the same reason.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"empty", {}},
        {"7 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 7)},
        {"4 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 4)},
        {"9 bytes",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"two states", twoStates},
        {"NaN cutoff", stateBytes(nan, 12)},
        {"NaN gain", stateBytes(100, nan)},
        {"both NaN", stateBytes(nan, -nan)},
        {"signalling NaN", stateBytesOfBits(0x42C80000, 0x7F800001)},
        {"negative NaN", stateBytesOfBits(0xFFC00000, 0x41400000)},
        {"a megabyte", std::vector<uint8_t>(1 << 20, 0)},
    };
    const std::vector<float> in = lv2test::noise(2048, 0.8f, 4);
    for (uint64_t chunk : {uint64_t{1}, UINT64_MAX})
        for (const auto& c : refused) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << chunk << " bytes a call");
            EXPECT_FALSE(vst3Takes(c.bytes));
            Session s(48000), untouched(48000);
            // Both sessions start from values that are not the defaults, so falling back to the
            // defaults would show as well. Nothing is processed before the refused load, which
            // therefore also must not displace the values just loaded.
            for (Session* each : {&s, &untouched}) {
                ASSERT_TRUE(each->instance->loadState(stateBytes(700, -3)));
            }
            EXPECT_FALSE(s.instance->loadState(c.bytes, chunk));
            // The refusal is checked three ways: in the saved bytes, in the reported value, and in
            // the sound against a session that never saw the bad state.
            EXPECT_EQ(s.instance->saveState(), test::savedStateBytes(700, -3));
            EXPECT_EQ(s.instance->paramValue(gainId), -3.0);
            std::vector<float> a(in.size()), b(in.size());
            s.instance->process(in.data(), a.data(), 2048);
            untouched.instance->process(in.data(), b.data(), 2048);
            EXPECT_EQ(test::firstDifference(a, b), -1);
        }
}

TEST(ClapState, AStreamThatFailsOrEndsEarlyIsRefused)
{
    // With one byte a call, the number of the failing read is also the place in the state: at 5,
    // four bytes have arrived already.
    for (int failing = 1; failing <= 9; ++failing) {
        SCOPED_TRACE(testing::Message() << "read " << failing << " answers -1");
        Session s;
        claphost::InputStream stream(stateBytes(100, 12));
        stream.maxChunk = 1;
        stream.failAtRead = failing;
        const bool taken = s.instance->state->load(s.instance->plugin, stream.stream());
        // Eight reads give the state, a ninth finds its end; a failure at the
        // ninth comes after all 8 bytes, where a plug-in may still ask.
        if (failing <= 8) {
            EXPECT_FALSE(taken);
            // The bytes read before the failure must not be applied in part, so the defaults have
            // to be complete.
            EXPECT_EQ(s.instance->saveState(), test::savedStateBytes(test::Values::defaults()));
        }
    }
}

TEST(ClapState, SaveFailsOnAStreamThatRefusesAndNeverHangs)
{
    Session s;
    // Both numbers count write calls from 1, and a 0 leaves that kind of failure out.
    const struct {
        const char* what;
        int failAt, fullAt;
    } cases[] = {{"the first write fails", 1, 0},
                 {"a later write fails", 4, 0},
                 {"the stream is full", 0, 1},
                 {"the stream fills up", 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        claphost::OutputStream stream;
        stream.maxChunk = 1;
        stream.failAtWrite = c.failAt;
        stream.fullAtWrite = c.fullAt;
        EXPECT_FALSE(s.instance->state->save(s.instance->plugin, stream.stream()));
        // A byte a call needs 8 writes, so 100 is far above any honest attempt. A save that keeps
        // trying a stream which takes nothing would go past it.
        EXPECT_LT(stream.writes, 100);
    }
}

}  // namespace
}  // namespace claptest
