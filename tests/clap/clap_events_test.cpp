// What a CLAP host may send in a process call beyond well-formed automation:
// events the plug-in must skip, values it must skip or clamp, times past the
// block or out of order, buffers shared between input and output, calls of
// no frames, constant input; and where a session starts: activate on the
// current values without a glide, reset back to a fresh start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "clap_host/process_block.h"
#include "tests/clap/clap_module.h"
#include "tests/lv2/lv2_module.h"
#include "tests/support/exact_numbers.h"

namespace claptest {
namespace {

// Both the largest block announced to activate and the length of each full call.
constexpr uint32_t block = 512;
const double nan = std::numeric_limits<double>::quiet_NaN();

// A processing session at 48 kHz with Cutoff 2 kHz and Gain 6 dB from the
// start, which runs the same noise through blocks of 512 frames, each with
// the events a test gives it.
class Played {
public:
    // Every Played gets the same noise and the same start, so two of them differ only by what a
    // test does to them. The comparisons below rest on that.
    Played()
        : session_()
        , in_(lv2test::noise(block * 4, 0.8f, 5))
    {
        claphost::InputEvents start;
        start.addParamValue(0, cutoffId, eventValue(cutoffId, 2000));
        start.addParamValue(0, gainId, 6);
        // Flushed before activate, so that these are the values the session starts on and no glide
        // towards them colours the first block.
        plugin().flush(start);
        EXPECT_TRUE(plugin().activate(48000, 1, block));
        EXPECT_TRUE(plugin().startProcessing());
    }
    claphost::Instance& plugin() { return *session_.instance; }

    // Block k of the noise with these events (or none).
    std::vector<float> play(int k, const claphost::InputEvents* events = nullptr)
    {
        // in_ holds four blocks, so k must be 0 to 3. The plug-in keeps its state between calls:
        // playing block 0 again gives the same output only after a reset.
        std::vector<float> out(block);
        EXPECT_EQ(plugin().process(in_.data() + k * block, out.data(), block, events), CLAP_PROCESS_CONTINUE);
        return out;
    }
    // Blocks k to 3, each without events.
    std::vector<float> rest(int k)
    {
        std::vector<float> out;
        // From k = 1 this gives 3 blocks, 1536 samples; from k = 4 it gives none.
        for (; k < 4; ++k) {
            const std::vector<float> part = play(k);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

private:
    Session session_;
    std::vector<float> in_;
};

// The whole session with these events in its first block.
std::vector<float> withFirstBlock(const std::function<void(claphost::InputEvents&)>& fill)
{
    // A new session for each call, so no case inherits anything from the one before. The three
    // blocks after the events show effects that outlast the first one.
    Played p;
    claphost::InputEvents events;
    fill(events);
    std::vector<float> out = p.play(0, &events);
    const std::vector<float> rest = p.rest(1);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

const std::vector<float>& untouchedSession()
{
    // Rendered once, at the first use, and then shared as the reference by the tests that need it.
    static const std::vector<float> out = withFirstBlock([](claphost::InputEvents&) {});
    return out;
}

template<typename Event> void addEvent(claphost::InputEvents& events, Event e)
{
    // Passes the whole struct whatever its header claims, so a test can state a size that differs
    // from the bytes really there.
    events.addBytes(&e, sizeof e);
}

TEST(ClapEvents, EventsItDoesNotActOnChangeNothing)
{
    // Most cases carry a Gain of -12 against the session's 6 dB, so an event acted on by mistake
    // changes the output.
    const struct {
        const char* what;
        std::function<void(claphost::InputEvents&)> fill;
    } cases[] = {
        {"a PARAM_VALUE of another space",
         [](claphost::InputEvents& e) {
             clap_event_param_value v = claphost::paramValueEvent(10, gainId, -12);
             // Type, size and parameter are all valid; only the space differs from the core one.
             v.header.space_id = 1;
             addEvent(e, v);
         }},
        {"an unknown parameter id", [](claphost::InputEvents& e) { e.addParamValue(10, 0x12345678, 0.5); }},
        {"the invalid id", [](claphost::InputEvents& e) { e.addParamValue(10, CLAP_INVALID_ID, 0.5); }},
        {"a PARAM_VALUE whose size is a header's",
         [](claphost::InputEvents& e) {
             clap_event_param_value v = claphost::paramValueEvent(10, gainId, -12);
             // By this size the event ends before its parameter id and value, so neither may be
             // read, although the bytes are there.
             v.header.size = sizeof(clap_event_header);
             addEvent(e, v);
         }},
        {"a PARAM_VALUE one byte short",
         [](claphost::InputEvents& e) {
             clap_event_param_value v = claphost::paramValueEvent(10, gainId, -12);
             // The smallest shortfall: a check that asked for less than the full struct would let
             // this one through.
             v.header.size = sizeof v - 1;
             addEvent(e, v);
         }},
        {"an unknown core type",
         [](claphost::InputEvents& e) {
             clap_event_param_value v = claphost::paramValueEvent(10, gainId, -12);
             v.header.type = 99;
             addEvent(e, v);
         }},
        {"a note on",
         [](claphost::InputEvents& e) {
             clap_event_param_value v = claphost::paramValueEvent(10, gainId, -12);  // the bytes of one
             // Still holds a parameter id and value where a PARAM_VALUE has them, so a reader that
             // ignored the type would change Gain.
             v.header.type = CLAP_EVENT_NOTE_ON;
             v.header.size = 40;
             addEvent(e, v);
         }},
        {"a transport",
         [](claphost::InputEvents& e) {
             clap_event_transport t{};
             t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
             t.tempo = 120;
             addEvent(e, t);
         }},
        {"gesture begin and end",
         [](claphost::InputEvents& e) {
             clap_event_param_gesture g{{sizeof g, 5, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0},
                                        gainId};
             addEvent(e, g);
             // The same struct is sent a second time with only its type changed, giving a begin
             // and an end at one time.
             g.header.type = CLAP_EVENT_PARAM_GESTURE_END;
             addEvent(e, g);
         }},
        {"a NaN Gain", [](claphost::InputEvents& e) { e.addParamValue(10, gainId, nan); }},
        {"a NaN Cutoff", [](claphost::InputEvents& e) { e.addParamValue(10, cutoffId, -nan); }},
        {"a header of size 0",
         [](claphost::InputEvents& e) {
             // Claims to be a PARAM_VALUE but is given with a header's bytes only, so reading a
             // value from it would run past the event.
             clap_event_header h{0, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
             e.addBytes(&h, sizeof h);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // firstDifference answers -1 when both outputs are equal.
        EXPECT_EQ(test::firstDifference(withFirstBlock(c.fill), untouchedSession()), -1);
    }
}

TEST(ClapEvents, ValuesOutsideTheRangeAreClamped)
{
    Session s;
    // The limits come from the plug-in itself. The two asserts below make sure that rows 0 and 1
    // really are Cutoff and Gain before their limits are used.
    const clap_param_info cutoff = *s.instance->paramInfo(0), gain = *s.instance->paramInfo(1);
    ASSERT_EQ(cutoff.id, cutoffId);
    ASSERT_EQ(gain.id, gainId);
    const double inf = std::numeric_limits<double>::infinity();
    // Infinities count as values out of range and are clamped, unlike NaN, which is skipped.
    // Cutoff is sent as a normalized value, so 7 lies far above its range.
    const struct {
        clap_id id;
        double sent, heard;
    } cases[] = {
        {gainId, 50, gain.max_value},       {gainId, inf, gain.max_value},      {gainId, -1e300, gain.min_value},
        {gainId, -inf, gain.min_value},     {cutoffId, 7, cutoff.max_value},    {cutoffId, inf, cutoff.max_value},
        {cutoffId, -0.5, cutoff.min_value}, {cutoffId, -inf, cutoff.min_value},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.sent);
        const auto sent = withFirstBlock([&](claphost::InputEvents& e) { e.addParamValue(100, c.id, c.sent); });
        // The reference sends the limit itself at the same frame, so equal outputs mean that the
        // value was clamped exactly there.
        const auto heard = withFirstBlock([&](claphost::InputEvents& e) { e.addParamValue(100, c.id, c.heard); });
        EXPECT_EQ(test::firstDifference(sent, heard), -1);
        // Without this, a plug-in that ignored both events would pass the comparison above.
        EXPECT_NE(test::firstDifference(sent, untouchedSession()), -1);
    }
}

TEST(ClapEvents, ACookieAndNoCookieAreTheSame)
{
    Session s;
    void* cookie = s.instance->paramInfo(1)->cookie;
    // Value and frame are the same in both runs, which leaves the cookie as the only difference.
    const auto withCookie = withFirstBlock([&](claphost::InputEvents& e) { e.addParamValue(200, gainId, -9, cookie); });
    const auto without = withFirstBlock([&](claphost::InputEvents& e) { e.addParamValue(200, gainId, -9); });
    EXPECT_EQ(test::firstDifference(withCookie, without), -1);
}

TEST(ClapEvents, ATimePastTheBlockActsAtItsEnd)
{
    // The frames of a block are 0 to 511, so 512 is the first time past it. The largest uint32_t
    // would wrap around to a small number if anything were added to it.
    for (uint32_t time : {block, block + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(time);
        Played late, next;
        claphost::InputEvents past, atStart;
        past.addParamValue(time, gainId, -12);
        atStart.addParamValue(0, gainId, -12);
        // No sample of the current block may hear the late event.
        EXPECT_EQ(test::firstDifference(late.play(0, &past), next.play(0)), -1);
        // The value is nevertheless taken by the end of that call, not held back until the next
        // one.
        EXPECT_EQ(late.plugin().paramValue(gainId), -12.0);
        // The change is heard from the first sample of the next block, as if it had been sent
        // there at time 0.
        EXPECT_EQ(test::firstDifference(late.play(1), next.play(1, &atStart)), -1);
    }
}

TEST(ClapEvents, TimesOutOfOrderNeverStepBack)
{
    // Gain -6 listed after a change at 300 but stamped 100 acts at 300.
    const auto outOfOrder = withFirstBlock([](claphost::InputEvents& e) {
        e.addParamValue(300, gainId, 12);
        e.addParamValue(100, gainId, -6);
    });
    const auto inOrder = withFirstBlock([](claphost::InputEvents& e) { e.addParamValue(300, gainId, -6); });
    EXPECT_EQ(test::firstDifference(outOfOrder, inOrder), -1);
}

TEST(ClapEvents, OneBufferForInputAndOutputGivesTheSameOutput)
{
    Played separate, inPlace;
    const std::vector<float> in = lv2test::noise(block, 0.8f, 5);  // block 0 of the session's noise
    claphost::InputEvents events;
    // Changes at 77 and 300 make the plug-in switch values partway through, when the start of the
    // shared buffer may already hold output.
    events.addParamValue(77, gainId, -3);
    events.addParamValue(300, cutoffId, eventValue(cutoffId, 150));
    // A copy, because the call overwrites its input with the output.
    std::vector<float> shared = in;
    EXPECT_EQ(inPlace.plugin().process(shared.data(), shared.data(), block, &events), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(test::firstDifference(shared, separate.play(0, &events)), -1);
}

TEST(ClapEvents, AZeroFrameCallAppliesItsEventsAndTouchesNoSample)
{
    Played empty, reference;
    // Distinct values in both buffers, so a write to either shows up in the checks below.
    float in[4] = {1, 2, 3, 4}, out[4] = {5, 6, 7, 8};
    claphost::InputEvents events;
    events.addParamValue(0, gainId, -12);
    EXPECT_EQ(empty.plugin().process(in, out, 0, &events), CLAP_PROCESS_CONTINUE);
    // With no frames there is nothing to read or write, so null buffers have to be accepted.
    // Sending the same Gain again changes nothing.
    EXPECT_EQ(empty.plugin().process(nullptr, nullptr, 0, &events), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[3], 8.0f);
    EXPECT_EQ(in[0], 1.0f);
    EXPECT_EQ(empty.plugin().paramValue(gainId), -12.0);
    // The block must match one with the event at its first frame, so the empty calls take the
    // value without using up any of the change.
    EXPECT_EQ(test::firstDifference(empty.play(0), reference.play(0, &events)), -1);
}

TEST(ClapEvents, ConstantInputAndTheOutputsConstantMask)
{
    for (float level : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(level);
        Played marked, plain;
        std::vector<float> in(block, level), out(block), reference(block);
        // Built by hand because the masks have to be set and read back, which the plain process
        // call used for the reference gives no way to do.
        claphost::ProcessBlock hinted(in.data(), out.data(), block);
        // Bit 0 stands for the first channel, whose samples really are all equal here.
        hinted.inputs[0].constant_mask = 1;
        hinted.outputs[0].constant_mask = ~uint64_t{0};  // garbage the plug-in must overwrite
        const clap_plugin* p = marked.plugin().plugin;
        EXPECT_EQ(p->process(p, &hinted.process), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(plain.plugin().process(in.data(), reference.data(), block), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(test::firstDifference(out, reference), -1) << "the input's mask is only a hint";
        const uint64_t mask = hinted.outputs[0].constant_mask;
        EXPECT_EQ(mask & ~uint64_t{1}, 0u) << "no bits beyond the one channel";
        // The plug-in may leave the bit clear even for a constant output. If it sets it, all 512
        // samples have to equal the first.
        if (mask & 1) {
            EXPECT_EQ(std::count(out.begin(), out.end(), out[0]), static_cast<long>(block));
        }
    }
}

TEST(ClapActivate, StartsOnTheCurrentValuesWithoutAGlide)
{
    // Moved by events while processing, then deactivated and activated at
    // another rate: the same as a fresh session at that rate on those values.
    Played moved;
    claphost::InputEvents events;
    events.addParamValue(30, gainId, -8);
    events.addParamValue(60, cutoffId, eventValue(cutoffId, 300));
    moved.play(0, &events);
    // One more block after the changes, so that the filter has a history which the next activation
    // must not carry over.
    moved.play(1);
    moved.plugin().deactivate();
    ASSERT_TRUE(moved.plugin().activate(96000, 1, block));
    ASSERT_TRUE(moved.plugin().startProcessing());

    Session fresh;
    claphost::InputEvents values;
    values.addParamValue(0, gainId, -8);
    values.addParamValue(0, cutoffId, eventValue(cutoffId, 300));
    // The fresh session gets the same values before its activation, so it has nothing to glide
    // from.
    fresh.instance->flush(values);
    ASSERT_TRUE(fresh.instance->activate(96000, 1, block));
    ASSERT_TRUE(fresh.instance->startProcessing());
    const std::vector<float> in = lv2test::noise(block, 0.8f, 8);
    std::vector<float> a(block), b(block);
    moved.plugin().process(in.data(), a.data(), block);
    fresh.instance->process(in.data(), b.data(), block);
    // A leftover glide, filter history or coefficients for 48 kHz would make the first block
    // differ.
    EXPECT_EQ(test::firstDifference(a, b), -1);
}

TEST(ClapActivate, ResetClearsTheFilterAndKeepsTheValues)
{
    Played used, fresh;
    used.play(0);
    used.play(1);
    // Called while the session is active and processing, so no new activation helps to clear the
    // state.
    used.plugin().plugin->reset(used.plugin().plugin);
    EXPECT_EQ(used.plugin().paramValue(gainId), 6.0);
    // Block 0 again after two other blocks: it matches a first playing only if nothing of them is
    // left in the filter.
    EXPECT_EQ(test::firstDifference(used.play(0), fresh.play(0)), -1);
}

TEST(ClapFlush, WhileInactiveSetsTheValuesAndKeepsTheirRules)
{
    // Never activated, so flush is the only way in for these events.
    Session s;
    claphost::InputEvents events;
    events.addParamValue(0, gainId, 7.5);
    events.addParamValue(0, cutoffId, nan);
    events.addParamValue(0, 0x12345678, 1);
    s.instance->flush(events);
    EXPECT_EQ(s.instance->paramValue(gainId), 7.5);
    // The NaN was skipped, which leaves Cutoff at its default. The unknown id after it disturbed
    // neither value.
    EXPECT_EQ(s.instance->paramValue(cutoffId), parameterRows[0].defNormalized);
    // Without clearing, the second flush would send the first three events again.
    events.clear();
    events.addParamValue(0, gainId, 99);
    s.instance->flush(events);
    // 99 is clamped to the top of Gain's range, by the same rule as in a process call.
    EXPECT_EQ(s.instance->paramValue(gainId), 20.0);
}

TEST(ClapFlush, WhileActiveTheNextBlockHasTheValue)
{
    Played flushed, sent;
    // Stops processing but leaves the plug-in active, so the start further down brings no new
    // activation.
    flushed.plugin().stopProcessing();
    claphost::InputEvents events;
    events.addParamValue(0, gainId, -4);
    flushed.plugin().flush(events);
    EXPECT_EQ(flushed.plugin().paramValue(gainId), -4.0);
    ASSERT_TRUE(flushed.plugin().startProcessing());
    // The flushed value acts like an event at frame 0 of the next block, with whatever transition
    // from 6 dB such an event brings.
    EXPECT_EQ(test::firstDifference(flushed.play(0), sent.play(0, &events)), -1);
}

}  // namespace
}  // namespace claptest
