// setComponentState: the processor's saved bytes as the host hands them on,
// and every way the stream can be wrong or misbehave. The controller reads a
// state exactly as the processor's setState does: each case goes to both.
#include <functional>
#include <limits>

#include "tests/controller/controller_fixture.h"

namespace ctl {
namespace {

// Inside this unnamed namespace the name hides the inf that the fixture header brings into ctl.
constexpr float inf = std::numeric_limits<float>::infinity();

// One row of the table: the bytes a stream holds, how it misbehaves, and what both readers must
// answer.
struct StateCase {
    const char* what;
    std::vector<uint8_t> bytes;
    // Null where the stream behaves; the loop tests for that first, because calling an empty
    // std::function throws. It runs once for each of the two streams, so it must change nothing
    // but its argument.
    std::function<void(host::MemoryStream&)> misbehave;
    bool accepted;
    // These are the values after clamping, so 50000 Hz in the bytes stands here as 20000. Refused
    // rows leave them 0 and the loop does not read them.
    double cutoffHz = 0, gainDb = 0;  // the stored values when accepted
};

const std::vector<StateCase>& stateCases()
{
    // The misbehaving rows carry the same good bytes as the first row, so the refusal can only
    // come from the stream. In the NaN rows the other float is an ordinary number, so one NaN is
    // enough to refuse both. The MiB row is 8 bytes of state plus 2^20 - 8 zeros. The inexact row
    // expects double{1234.5678f}, the float widened, because the bytes hold a float and not the
    // decimal number.
    static const std::vector<StateCase> cases = {
        {"8 bytes", stateBytes(500, 6), nullptr, true, 500, 6},
        {"9 bytes", stateBytes(500, 6, {0xFF}), nullptr, false},
        {"12 bytes", stateBytes(500, 6, {1, 2, 3, 4}), nullptr, false},
        {"a whole MiB", stateBytes(500, 6, std::vector<uint8_t>((1 << 20) - 8, 0)), nullptr, false},
        {"out of range: clamped", stateBytes(50000, -30), nullptr, true, 20000, -20},
        {"infinite: clamped", stateBytes(inf, -inf), nullptr, true, 20000, -20},
        {"below the range the other way", stateBytes(-inf, inf), nullptr, true, 20, 20},
        {"not exact in decimal", stateBytes(1234.5678f, -0.1f), nullptr, true, double{1234.5678f}, double{-0.1f}},
        {"4 bytes", {0, 0, 0x7A, 0x44}, nullptr, false},
        {"7 bytes", {0, 0, 0x7A, 0x44, 0, 0, 0}, nullptr, false},
        {"empty stream", {}, nullptr, false},
        {"NaN for Cutoff", stateBytesOfBits(0x7FC00000, 0), nullptr, false},
        {"NaN for Gain", stateBytesOfBits(0x43FA0000, 0xFFC00000), nullptr, false},
        {"signalling NaN", stateBytesOfBits(0x43FA0000, 0x7F800001), nullptr, false},
        {"NaN with all bits set", stateBytesOfBits(0xFFFFFFFF, 0x40C00000), nullptr, false},
        {"seek fails", stateBytes(500, 6), [](host::MemoryStream& s) { s.failSeek = true; }, false},
        {"tell fails", stateBytes(500, 6), [](host::MemoryStream& s) { s.failTell = true; }, false},
        {"read fails", stateBytes(500, 6), [](host::MemoryStream& s) { s.failRead = true; }, false},
        {"short read: 4 of 8 bytes", stateBytes(500, 6), [](host::MemoryStream& s) { s.maxReadChunk = 4; }, false},
        {"short read: 1 byte a call", stateBytes(500, 6), [](host::MemoryStream& s) { s.maxReadChunk = 1; }, false},
        {"stream claims more than it holds", stateBytes(500, 6), [](host::MemoryStream& s) { s.claimedSize = 12; },
         false},
        {"stream ends after 4 bytes", stateBytes(500, 6), [](host::MemoryStream& s) { s.claimedSize = 4; }, false},
        {"stream ends at its start", stateBytes(500, 6), [](host::MemoryStream& s) { s.claimedSize = 0; }, false},
        {"stream claims a terabyte", stateBytes(500, 6),
         [](host::MemoryStream& s) { s.claimedSize = int64_t{1} << 40; }, false},
    };
    return cases;
}

// The processor's setState gets the same stream: it gives the same answer and,
// when it takes the state, saves the values the controller shows.
TEST_F(ControllerTest, SetComponentStateTakesTheProcessorsValuesOrNothing)
{
    // One processor serves all rows and keeps its state from one to the next; for a refused row
    // only its answer is checked.
    auto processor = test::instance();
    ASSERT_NE(processor, nullptr);
    IComponent* component = processor->component;
    for (const StateCase& k : stateCases()) {
        SCOPED_TRACE(k.what);
        // Repeated for every row, since an accepted row has moved the values; it also records what
        // expectUnchanged compares with.
        moveOffDefaults();
        // Each reader gets a stream of its own, because reading moves the position and the first
        // reader would leave the second one elsewhere.
        host::MemoryStream stream(k.bytes), toProcessor(k.bytes);
        if (k.misbehave) {
            k.misbehave(stream);
            k.misbehave(toProcessor);
        }
        const tresult expected = k.accepted ? kResultOk : kResultFalse;
        EXPECT_EQ(c->lpVtbl->setComponentState(c, &stream), expected);
        EXPECT_EQ(component->lpVtbl->setState(component, &toProcessor), expected);
        if (!k.accepted) {
            expectUnchanged();
            continue;
        }
        // The expected position comes from the controller's own conversion, so this checks which
        // value was stored, not the conversion formula. Equality is bit for bit.
        EXPECT_TRUE(sameBits(normalized(cutoff), toNormalized(cutoff, k.cutoffHz)));
        EXPECT_TRUE(sameBits(normalized(gain), toNormalized(gain, k.gainDb)));
        // Narrowing back to float loses nothing for the inexact row: its doubles were widened from
        // floats.
        EXPECT_EQ(processor->saveState(),
                  test::savedStateBytes(static_cast<float>(k.cutoffHz), static_cast<float>(k.gainDb)));
    }
}

TEST_F(ControllerTest, SetComponentStateWithoutStreamIsRefused)
{
    // Off the defaults first, so that a refusal which reset the values would show.
    moveOffDefaults();
    EXPECT_EQ(c->lpVtbl->setComponentState(c, nullptr), kResultFalse);
    expectUnchanged();
}

TEST_F(ControllerTest, StateReadsTheWholeStreamInOneRead)
{
    host::MemoryStream stream(stateBytes(500, 6));
    // From position 5 only 3 of the 8 bytes would be left, so success means the reader went back
    // to the start itself.
    stream.position = 5;  // wherever the host left it
    ASSERT_EQ(c->lpVtbl->setComponentState(c, &stream), kResultOk);
    // One read must bring all 8 bytes; this is the other side of the short read rows above, where
    // a partial read is refused and not continued.
    EXPECT_EQ(stream.reads, 1);
    EXPECT_TRUE(sameBits(normalized(cutoff), toNormalized(cutoff, 500)));
}

// The host carries the processor's saved state to the controller: both then
// show the same, already clamped, values.
TEST(ProcessorToController, SavedStateShowsTheSameValues)
{
    auto pair = test::instance();
    ASSERT_NE(pair, nullptr);
    // The Cutoff is above the range on purpose: the processor clamps 50000 to 20000 before saving,
    // and the controller receives the clamped bytes.
    host::MemoryStream in(stateBytes(50000, 6));
    ASSERT_EQ(pair->component->lpVtbl->setState(pair->component, &in), kResultOk);
    const std::vector<uint8_t> saved = pair->saveState();
    ASSERT_EQ(saved, test::savedStateBytes(20000, 6));

    IEditController* c = pair->controller;
    // A fresh stream over the saved bytes, independent of the one the processor has read.
    host::MemoryStream out(saved);
    ASSERT_EQ(c->lpVtbl->setComponentState(c, &out), kResultOk);
    EXPECT_TRUE(sameBits(c->lpVtbl->getParamNormalized(c, cutoff), 1.0));
    // Gain runs linearly from -20 to +20 dB, so 6 dB lies at (6 + 20) / 40 = 0.65.
    EXPECT_TRUE(sameBits(c->lpVtbl->getParamNormalized(c, gain), 26.0 / 40));
}

}  // namespace
}  // namespace ctl
