// The 8-byte state: what getState writes, what setState accepts and clamps,
// and every stream that setState must refuse without changing anything.
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/processor/processor_under_test.h"
#include "vst3/state_read.h"

namespace proc {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// 0x447A0000 is 1000.0f, stored lowest byte first as 00 00 7A 44. Four zero bytes are a gain of
// 0.0f. The exact bytes are compared because saved sessions depend on the layout, not just on the
// values surviving a round trip.
TEST(ProcessorState, AfterInitializeTheDefaultsAsTwoLittleEndianFloats)
{
    ProcessorUnderTest p;
    host::MemoryStream stream;
    ASSERT_EQ(p.component->lpVtbl->getState(p.component, &stream), kResultOk);
    EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(stream.writes, 1);
    EXPECT_EQ(p.record().stateStream, &stream) << "getState writes through the stream it keeps";
}

TEST(ProcessorState, SavedBytesLoadBackAndMarkTheStateForTheAudioThread)
{
    ProcessorUnderTest p;
    const std::vector<uint8_t> saved = p.saveState();
    EXPECT_EQ(p.loadState(saved), kResultOk);
    EXPECT_EQ(p.exchange().stateLoaded, 1);
    // Both calls above leave valuesSynced at 0: getState clears it, and so does an accepted
    // setState. No block has run, so nothing has set it again.
    EXPECT_EQ(p.exchange().valuesSynced, 0);
    EXPECT_EQ(p.saveState(), saved);
}

// Infinities are clamped to the nearer bound like other out-of-range numbers. Only NaN, which has
// no nearer bound, makes setState refuse the stream. 19.999998f and -20.000002f lie one float step
// outside the range, so they catch a bound that is slightly off.
TEST(ProcessorState, OutOfRangeAndInfiniteValuesAreClamped)
{
    const struct {
        std::array<float, 2> in, stored;  // Cutoff and Gain, as the 8-byte layout holds them
    } cases[] = {
        {{50000.0f, -30.0f}, {20000.0f, -20.0f}},
        {{inf, -inf}, {20000.0f, -20.0f}},
        {{-inf, inf}, {20.0f, 20.0f}},
        {{0.0f, 20.5f}, {20.0f, 20.0f}},
        {{-1e30f, -20.000002f}, {20.0f, -20.0f}},
        {{19.999998f, 1e-45f}, {20.0f, 1e-45f}},  // a subnormal lies in range
        {{20000.0f, -20.0f}, {20000.0f, -20.0f}},
        {{20.0f, 20.0f}, {20.0f, 20.0f}},
        {{500.25f, 6.125f}, {500.25f, 6.125f}},
    };
    for (const auto& t : cases) {
        ProcessorUnderTest p;
        EXPECT_EQ(p.loadState(stateBytes(t.in[0], t.in[1])), kResultOk) << t.in[0] << ", " << t.in[1];
        const Values got = p.values();
        // Compared bit for bit: an approximate comparison would accept 1e-45f flushed to zero.
        EXPECT_TRUE(sameBits(got.of(cutoff), t.stored[0]) && sameBits(got.of(gain), t.stored[1]))
            << t.in[0] << ", " << t.in[1] << " gave " << got.of(cutoff) << ", " << got.of(gain);
    }
}

TEST(ProcessorState, TheWholeStreamIsReadInTheHostServiceOrder)
{
    ProcessorUnderTest p;
    host::MemoryStream stream(stateBytes(500.0f, 6.0f));
    EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultOk);
    // Mode 2 seeks to the end, where tell gives the length. Mode 0 returns to the start, and the
    // read then asks for that length, here 8.
    EXPECT_EQ(stream.logText(), (std::vector<std::string>{"seek 0 2 null", "tell", "seek 0 0 null", "read 8"}));
}

// The streams transfer all bytes but return kResultFalse. Both calls still succeed because they
// judge the transfer by its byte count. The saved 500 and 6 show that the values were really taken
// from the first stream.
TEST(ProcessorState, TheReadsAndWritesOwnResultIsNotExamined)
{
    ProcessorUnderTest p;
    host::MemoryStream in(stateBytes(500.0f, 6.0f));
    in.readResult = kResultFalse;
    EXPECT_EQ(p.component->lpVtbl->setState(p.component, &in), kResultOk);
    host::MemoryStream out;
    out.writeResult = kResultFalse;
    EXPECT_EQ(p.component->lpVtbl->getState(p.component, &out), kResultOk);
    EXPECT_EQ(out.bytes, test::savedStateBytes(500.0f, 6.0f));
    EXPECT_EQ(out.logText(), (std::vector<std::string>{"write " + std::to_string(stateSize)}));
}

// A processor with values off their defaults and its flags in a known state:
// settled (the audio thread has taken everything) or with a state pending.
struct Prepared {
    explicit Prepared(bool pending)
    {
        p.activate();
        EXPECT_EQ(p.loadState(stateBytes(500.0f, 6.0f)), kResultOk);
        // One block lets process take the loaded state, which turns valuesSynced to 1 and
        // stateLoaded to 0. A second load without a block after it reverses both flags and so
        // leaves a state pending.
        p.run(std::vector<float>(4, 1.0f));
        if (pending) {
            EXPECT_EQ(p.loadState(stateBytes(700.0f, -3.0f)), kResultOk);
        }
        synced = p.exchange().valuesSynced;
        loaded = p.exchange().stateLoaded;
        // Read straight from the exchange, because asking getState for the values would clear
        // valuesSynced and spoil the snapshot.
        shared = Values(p.exchange().sharedValues);
        EXPECT_EQ(synced, pending ? 0 : 1);
        EXPECT_EQ(loaded, pending ? 1 : 0);
    }
    void expectUnchanged()
    {
        EXPECT_EQ(p.exchange().valuesSynced, synced);
        EXPECT_EQ(p.exchange().stateLoaded, loaded);
        // A refusal must also leave the lock free, or the next setState would go on yielding while
        // it waits for it.
        EXPECT_EQ(std::atomic_ref<uint8_t>(p.exchange().valuesLock).load(), 0);
        EXPECT_EQ(p.values(), shared);  // getState last: it clears valuesSynced
    }
    ProcessorUnderTest p;
    uint8_t synced, loaded;
    Values shared;
};

TEST(ProcessorState, EveryRefusedStreamChangesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 100 and 12 differ from the prepared 500 and 6 and from the pending 700 and -3, so a refused
    // stream that got stored after all would show in the values.
    const std::vector<uint8_t> good = stateBytes(100.0f, 12.0f);
    // failingCall counts the stream calls in their order, seek, tell, seek, read, so 1 and 3 are
    // the two seeks. The NaNs given as bits avoid passing through a float, which could turn a
    // signalling NaN into a quiet one. 0x42C80000 is 100.0f and 0x41400000 is 12.0f, so the other
    // half of each pair is valid.
    const struct {
        const char* what;
        std::function<void(host::MemoryStream&)> prepare;
        // 0 means refused before reading: a failed seek or tell, or a length that is zero,
        // negative or above stateReadMaxLength. 1 means the bytes were fetched and then refused
        // for their count or for a NaN; 7 and 9 bytes get that far.
        int reads;  // read calls expected
    } cases[] = {
        {"the first seek fails", [](host::MemoryStream& s) { s.failingCall = 1; }, 0},
        {"tell fails", [](host::MemoryStream& s) { s.failTell = true; }, 0},
        {"the second seek fails", [](host::MemoryStream& s) { s.failingCall = 3; }, 0},
        {"every seek fails", [](host::MemoryStream& s) { s.failSeek = true; }, 0},
        {"the read delivers nothing", [](host::MemoryStream& s) { s.failRead = true; }, 1},
        {"the read delivers half", [](host::MemoryStream& s) { s.maxReadChunk = 4; }, 1},
        {"the stream claims 8 bytes but holds 4",
         [](host::MemoryStream& s) {
             // The claimed length passes, but the read delivers only 4 bytes, so the delivered
             // count has to be checked as well.
             s.bytes.resize(4);
             s.claimedSize = 8;
         },
         1},
        {"tell reports a negative size", [](host::MemoryStream& s) { s.toldPosition = -8; }, 0},
        {"empty", [](host::MemoryStream& s) { s.bytes.clear(); }, 0},
        {"7 bytes", [](host::MemoryStream& s) { s.bytes.resize(7); }, 1},
        {"9 bytes", [](host::MemoryStream& s) { s.bytes.push_back(0); }, 1},
        {"two states", [&](host::MemoryStream& s) { s.bytes.insert(s.bytes.end(), good.begin(), good.end()); }, 1},
        {"NaN cutoff", [&](host::MemoryStream& s) { s.bytes = stateBytes(nan, 12.0f); }, 1},
        {"NaN gain", [&](host::MemoryStream& s) { s.bytes = stateBytes(100.0f, nan); }, 1},
        {"both NaN", [&](host::MemoryStream& s) { s.bytes = stateBytes(nan, -nan); }, 1},
        {"signalling NaN", [](host::MemoryStream& s) { s.bytes = stateBytesOfBits(0x42C80000, 0x7F800001); }, 1},
        {"negative NaN", [](host::MemoryStream& s) { s.bytes = stateBytesOfBits(0xFFC00000, 0x41400000); }, 1},
        {"a stream beyond the largest state read",
         [](host::MemoryStream& s) { s.claimedSize = stateReadMaxLength + 1; }, 0},
        {"a stream claiming gigabytes", [](host::MemoryStream& s) { s.claimedSize = int64_t{1} << 40; }, 0},
    };
    // The two starting states have opposite flags, so a refusal that wrongly sets or clears either
    // flag shows in one of them.
    for (bool pending : {false, true}) {
        for (const auto& t : cases) {
            SCOPED_TRACE(testing::Message() << t.what << (pending ? ", state pending" : ", settled"));
            // Built anew for each row, since expectUnchanged ends with a getState that alters
            // valuesSynced.
            Prepared prepared(pending);
            host::MemoryStream stream(good);
            t.prepare(stream);
            EXPECT_EQ(prepared.p.component->lpVtbl->setState(prepared.p.component, &stream), kResultFalse);
            EXPECT_EQ(stream.reads, t.reads);
            prepared.expectUnchanged();
        }
        SCOPED_TRACE("null stream");
        Prepared prepared(pending);
        EXPECT_EQ(prepared.p.component->lpVtbl->setState(prepared.p.component, nullptr), kResultFalse);
        prepared.expectUnchanged();
    }
}

TEST(ProcessorState, TheLargestStreamIsReadWholeInOneCall)
{
    ProcessorUnderTest p;
    // Exactly stateReadMaxLength is still read, while one byte more is refused without a read in
    // the table above. Together they fix the limit from both sides.
    host::MemoryStream stream(std::vector<uint8_t>(static_cast<size_t>(stateReadMaxLength), 0));
    EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultFalse);  // not 8 bytes
    EXPECT_EQ(stream.logText().back(), "read " + std::to_string(stateReadMaxLength));
    EXPECT_EQ(stream.reads, 1);
}

TEST(ProcessorState, GetStateFailsUnlessTheWriteReportsTheWholeState)
{
    const struct {
        const char* what;
        std::function<void(host::MemoryStream&)> prepare;
        // What the stream holds afterwards. In the last two rows all the bytes arrive and only the
        // reported count is wrong, yet getState still fails: the count must equal stateSize,
        // neither 9 nor -1.
        size_t bytesLeft;
    } cases[] = {
        {"half written", [](host::MemoryStream& s) { s.maxWriteChunk = 4; }, 4},
        {"nothing written", [](host::MemoryStream& s) { s.failWrite = true; }, 0},
        {"more reported than asked", [](host::MemoryStream& s) { s.reportedWritten = int32_t{stateSize + 1}; },
         stateSize},
        {"a negative count", [](host::MemoryStream& s) { s.reportedWritten = -1; }, stateSize},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // Settled, so valuesSynced starts at 1 and the 0 expected below can only come from
        // getState.
        Prepared prepared(false);
        host::MemoryStream stream;
        t.prepare(stream);
        EXPECT_EQ(prepared.p.component->lpVtbl->getState(prepared.p.component, &stream), kResultFalse);
        EXPECT_EQ(stream.logText(), (std::vector<std::string>{"write " + std::to_string(stateSize)}))
            << "one write, no second attempt";
        EXPECT_EQ(stream.bytes.size(), t.bytesLeft);
        // The flag is cleared even though the write failed. Only the null stream below is refused
        // early enough to leave it at 1.
        EXPECT_EQ(prepared.p.exchange().valuesSynced, 0);
        EXPECT_EQ(prepared.p.exchange().stateLoaded, 0);
        EXPECT_EQ(prepared.p.values(), defaultsWith(cutoff, 500.0f).with(gain, 6.0f));
    }
    ProcessorUnderTest p;
    EXPECT_EQ(p.component->lpVtbl->getState(p.component, nullptr), kResultFalse);
    EXPECT_EQ(p.exchange().valuesSynced, 1) << "a null stream changes nothing";
}

TEST(ProcessorState, NeitherCallTouchesTheAudioThreadsValues)
{
    ProcessorUnderTest p;
    p.activate();
    ASSERT_EQ(p.loadState(stateBytes(50.0f, -12.0f)), kResultOk);
    p.saveState();
    // The audio thread's copy changes only when process takes the shared values, and no block has
    // run here. It therefore still holds the defaults, although the load was accepted and saved
    // back.
    EXPECT_EQ(Values(p.exchange().audioValues), Values::defaults());
}

}  // namespace
}  // namespace proc
