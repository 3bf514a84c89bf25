// The 8-byte state: what getState writes, what setState accepts and clamps,
// and every stream that setState must refuse without changing anything.
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "tests/processor/processor_under_test.h"
#include "vst3/state_read.h"

namespace proc {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// A memory stream that logs its calls and can answer other than it behaves.
struct ScriptedStream : IBStream {
    explicit ScriptedStream(std::vector<uint8_t> bytes = {})
        : IBStream{&vtbl}
        , inner(std::move(bytes))
    {
    }

    static ScriptedStream* self(IBStream* s) { return static_cast<ScriptedStream*>(s); }
    static tresult query(IBStream*, const char*, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32_t refs(IBStream*) { return 1; }
    static tresult read(IBStream* s, void* buffer, int32_t n, int32_t* got)
    {
        ScriptedStream* me = self(s);
        me->log.push_back("read " + std::to_string(n) + (got ? "" : " null"));
        const tresult r = me->inner.lpVtbl->read(&me->inner, buffer, n, got);
        return me->readResult ? *me->readResult : r;
    }
    static tresult write(IBStream* s, void* buffer, int32_t n, int32_t* written)
    {
        ScriptedStream* me = self(s);
        me->log.push_back("write " + std::to_string(n));
        const tresult r = me->inner.lpVtbl->write(&me->inner, buffer, n, written);
        if (me->writtenCount && written)
            *written = *me->writtenCount;
        return me->writeResult ? *me->writeResult : r;
    }
    static tresult seek(IBStream* s, int64_t pos, int32_t mode, int64_t* result)
    {
        ScriptedStream* me = self(s);
        me->log.push_back("seek " + std::to_string(pos) + " " + std::to_string(mode) + (result ? "" : " null"));
        if (me->failSeekNumber == static_cast<int>(me->log.size()))
            return kResultFalse;
        return me->inner.lpVtbl->seek(&me->inner, pos, mode, result);
    }
    static tresult tell(IBStream* s, int64_t* pos)
    {
        ScriptedStream* me = self(s);
        me->log.push_back("tell");
        const tresult r = me->inner.lpVtbl->tell(&me->inner, pos);
        if (me->toldPosition)
            *pos = *me->toldPosition;
        return r;
    }
    static constexpr IBStreamVtbl vtbl = {query, refs, refs, read, write, seek, tell};

    host::MemoryStream inner;
    std::vector<std::string> log;
    int failSeekNumber = 0;  // the call (1-based, of all calls) at which seek fails
    std::optional<int64_t> toldPosition;
    std::optional<tresult> readResult, writeResult;
    std::optional<int32_t> writtenCount;
};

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
    EXPECT_EQ(p.exchange().valuesSynced, 0);
    EXPECT_EQ(p.saveState(), saved);
}

TEST(ProcessorState, OutOfRangeAndInfiniteValuesAreClamped)
{
    const struct {
        Values in, stored;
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
        EXPECT_TRUE(sameBits(got[0], t.stored[0]) && sameBits(got[1], t.stored[1]))
            << t.in[0] << ", " << t.in[1] << " gave " << got[0] << ", " << got[1];
    }
}

TEST(ProcessorState, TheWholeStreamIsReadInTheHostServiceOrder)
{
    ProcessorUnderTest p;
    ScriptedStream stream(stateBytes(500.0f, 6.0f));
    EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultOk);
    EXPECT_EQ(stream.log, (std::vector<std::string>{"seek 0 2 null", "tell", "seek 0 0 null", "read 8"}));
}

TEST(ProcessorState, TheReadsAndWritesOwnResultIsNotExamined)
{
    ProcessorUnderTest p;
    ScriptedStream in(stateBytes(500.0f, 6.0f));
    in.readResult = kResultFalse;
    EXPECT_EQ(p.component->lpVtbl->setState(p.component, &in), kResultOk);
    ScriptedStream out;
    out.writeResult = kResultFalse;
    EXPECT_EQ(p.component->lpVtbl->getState(p.component, &out), kResultOk);
    EXPECT_EQ(out.inner.bytes, stateBytes(500.0f, 6.0f));
    EXPECT_EQ(out.log, (std::vector<std::string>{"write 8"}));
}

// A processor with values off their defaults and its flags in a known state:
// settled (the audio thread has taken everything) or with a state pending.
struct Prepared {
    explicit Prepared(bool pending)
    {
        p.activate();
        EXPECT_EQ(p.loadState(stateBytes(500.0f, 6.0f)), kResultOk);
        p.run(std::vector<float>(4, 1.0f));
        if (pending) {
            EXPECT_EQ(p.loadState(stateBytes(700.0f, -3.0f)), kResultOk);
        }
        synced = p.exchange().valuesSynced;
        loaded = p.exchange().stateLoaded;
        shared = {p.exchange().sharedValues[0], p.exchange().sharedValues[1]};
        EXPECT_EQ(synced, pending ? 0 : 1);
        EXPECT_EQ(loaded, pending ? 1 : 0);
    }
    void expectUnchanged()
    {
        EXPECT_EQ(p.exchange().valuesSynced, synced);
        EXPECT_EQ(p.exchange().stateLoaded, loaded);
        EXPECT_EQ(std::atomic_ref<uint8_t>(p.exchange().valuesLock).load(), 0);
        EXPECT_EQ(p.values(), shared);  // getState last: it clears valuesSynced
    }
    ProcessorUnderTest p;
    uint8_t synced, loaded;
    Values shared;
};

std::vector<uint8_t> stateOfBits(uint32_t cutoffBits, uint32_t gainBits)
{
    float c, g;
    std::memcpy(&c, &cutoffBits, 4);
    std::memcpy(&g, &gainBits, 4);
    return stateBytes(c, g);
}

TEST(ProcessorState, EveryRefusedStreamChangesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<uint8_t> good = stateBytes(100.0f, 12.0f);
    const struct {
        const char* what;
        std::function<void(ScriptedStream&)> prepare;
        int reads;  // read calls expected
    } cases[] = {
        {"the first seek fails", [](ScriptedStream& s) { s.failSeekNumber = 1; }, 0},
        {"tell fails", [](ScriptedStream& s) { s.inner.failTell = true; }, 0},
        {"the second seek fails", [](ScriptedStream& s) { s.failSeekNumber = 3; }, 0},
        {"every seek fails", [](ScriptedStream& s) { s.inner.failSeek = true; }, 0},
        {"the read delivers nothing", [](ScriptedStream& s) { s.inner.failRead = true; }, 1},
        {"the read delivers half", [](ScriptedStream& s) { s.inner.maxReadChunk = 4; }, 1},
        {"the stream claims 8 bytes but holds 4",
         [](ScriptedStream& s) {
             s.inner.bytes.resize(4);
             s.inner.claimedSize = 8;
         },
         1},
        {"tell reports a negative size", [](ScriptedStream& s) { s.toldPosition = -8; }, 0},
        {"empty", [](ScriptedStream& s) { s.inner.bytes.clear(); }, 0},
        {"7 bytes", [](ScriptedStream& s) { s.inner.bytes.resize(7); }, 1},
        {"9 bytes", [](ScriptedStream& s) { s.inner.bytes.push_back(0); }, 1},
        {"two states", [&](ScriptedStream& s) { s.inner.bytes.insert(s.inner.bytes.end(), good.begin(), good.end()); },
         1},
        {"NaN cutoff", [&](ScriptedStream& s) { s.inner.bytes = stateBytes(nan, 12.0f); }, 1},
        {"NaN gain", [&](ScriptedStream& s) { s.inner.bytes = stateBytes(100.0f, nan); }, 1},
        {"both NaN", [&](ScriptedStream& s) { s.inner.bytes = stateBytes(nan, -nan); }, 1},
        {"signalling NaN", [](ScriptedStream& s) { s.inner.bytes = stateOfBits(0x42C80000, 0x7F800001); }, 1},
        {"negative NaN", [](ScriptedStream& s) { s.inner.bytes = stateOfBits(0xFFC00000, 0x41400000); }, 1},
        {"a stream beyond the largest state read",
         [](ScriptedStream& s) { s.inner.claimedSize = stateReadMaxLength + 1; }, 0},
        {"a stream claiming gigabytes", [](ScriptedStream& s) { s.inner.claimedSize = int64_t{1} << 40; }, 0},
    };
    for (bool pending : {false, true}) {
        for (const auto& t : cases) {
            SCOPED_TRACE(testing::Message() << t.what << (pending ? ", state pending" : ", settled"));
            Prepared prepared(pending);
            ScriptedStream stream(good);
            t.prepare(stream);
            EXPECT_EQ(prepared.p.component->lpVtbl->setState(prepared.p.component, &stream), kResultFalse);
            EXPECT_EQ(stream.inner.reads, t.reads);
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
    ScriptedStream stream(std::vector<uint8_t>(static_cast<size_t>(stateReadMaxLength), 0));
    EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultFalse);  // not 8 bytes
    EXPECT_EQ(stream.log.back(), "read " + std::to_string(stateReadMaxLength));
    EXPECT_EQ(stream.inner.reads, 1);
}

TEST(ProcessorState, GetStateFailsUnlessTheWriteReportsEightBytes)
{
    const struct {
        const char* what;
        std::function<void(ScriptedStream&)> prepare;
        size_t bytesLeft;
    } cases[] = {
        {"half written", [](ScriptedStream& s) { s.inner.maxWriteChunk = 4; }, 4},
        {"nothing written", [](ScriptedStream& s) { s.inner.failWrite = true; }, 0},
        {"more reported than asked", [](ScriptedStream& s) { s.writtenCount = 9; }, 8},
        {"a negative count", [](ScriptedStream& s) { s.writtenCount = -1; }, 8},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Prepared prepared(false);
        ScriptedStream stream;
        t.prepare(stream);
        EXPECT_EQ(prepared.p.component->lpVtbl->getState(prepared.p.component, &stream), kResultFalse);
        EXPECT_EQ(stream.log, (std::vector<std::string>{"write 8"})) << "one write, no second attempt";
        EXPECT_EQ(stream.inner.bytes.size(), t.bytesLeft);
        EXPECT_EQ(prepared.p.exchange().valuesSynced, 0);
        EXPECT_EQ(prepared.p.exchange().stateLoaded, 0);
        EXPECT_EQ(prepared.p.values(), (Values{500.0f, 6.0f}));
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
    EXPECT_EQ(p.exchange().audioValues[0], 1000.0f);
    EXPECT_EQ(p.exchange().audioValues[1], 0.0f);
}

}  // namespace
}  // namespace proc
