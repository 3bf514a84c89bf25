// The exchange of values between the host's threads and the audio thread,
// made deterministic: the test takes the value lock itself where setState or
// getState would hold it while a block arrives.
#include <atomic>
#include <cmath>
#include <functional>
#include <string>

#include "tests/processor/processor_under_test.h"

namespace proc {
namespace {

void holdLock(ProcessorUnderTest& p)
{
    ASSERT_TRUE(exchangeTry(&p.exchange())) << "the lock was not free";
}

void releaseLock(ProcessorUnderTest& p)
{
    ASSERT_EQ(std::atomic_ref<uint8_t>(p.exchange().valuesLock).load(), 1);
    exchangeRelease(&p.exchange());
}

uint8_t lockByte(ProcessorUnderTest& p)
{
    return std::atomic_ref<uint8_t>(p.exchange().valuesLock).load();
}

Values audioValues(ProcessorUnderTest& p)
{
    return Values(p.exchange().audioValues);
}

Values sharedValues(ProcessorUnderTest& p)
{
    return Values(p.exchange().sharedValues);
}

struct Flags {
    uint8_t valuesSynced, stateLoaded;
    bool operator==(const Flags&) const = default;
};

Flags flags(ProcessorUnderTest& p)
{
    return {p.exchange().valuesSynced, p.exchange().stateLoaded};
}

// A hook for parameter changes that runs f at each getParameterCount call
// with the number of earlier ones: 0 before the block and 1 after it, on the
// audio thread.
std::function<void(host::ChangesCall, int32_t)> onCount(std::function<void(int)> f)
{
    return [f = std::move(f)](host::ChangesCall call, int32_t index) {
        if (call == host::ChangesCall::parameterCount)
            f(index);
    };
}

// A processor filtering the same blocks with the changes applied as the
// exchange promises: the engine's reference.
struct Twin {
    Twin()
    {
        a.activate();
        b.activate();
    }
    ProcessorUnderTest a, b;  // a: the one with the busy lock, b: the reference
};

// The calls the processor makes on the changes, as the log names them.
std::string logLine(host::ChangesCall call, int32_t index)
{
    switch (call) {
    case host::ChangesCall::parameterCount:
        return "count";
    case host::ChangesCall::parameterData:
        return "data " + std::to_string(index);
    case host::ChangesCall::parameterId:
        return "id";
    case host::ChangesCall::pointCount:
        return "points";
    case host::ChangesCall::point:
        return "point " + std::to_string(index);
    }
    return "?";
}

TEST(ValueExchange, QueuesAreReadInTheHostServiceOrder)
{
    using Log = std::vector<std::string>;
    const struct {
        std::vector<host::Point> points;
        Log expected;
    } cases[] = {
        {{{gain, 0, 0.9}, {gain, 7, 0.1}},
         {"count", "data 0", "points", "point 0", "id", "count", "data 0", "points", "point 1", "id"}},
        // Where the point does not apply now, its ID is not asked for.
        {{{gain, 3, 0.9}}, {"count", "data 0", "points", "point 0", "count", "data 0", "points", "point 0", "id"}},
        {{{gain, 0, 0.9}}, {"count", "data 0", "points", "point 0", "id", "count", "data 0", "points", "point 0"}},
        {{}, {"count", "data 0", "points", "count", "data 0", "points"}},
    };
    for (const auto& t : cases) {
        ProcessorUnderTest p;
        p.activate();
        host::ParameterChanges changes(t.points);
        changes.queueOf(gain);  // one queue, with or without points
        Log log;
        changes.hook = [&](host::ChangesCall call, int32_t index) { log.push_back(logLine(call, index)); };
        p.run(ones(8), &changes);
        EXPECT_EQ(log, t.expected) << t.points.size() << " points";
    }
}

TEST(ValueExchange, InitializeLeavesTheSetsAgreedAndTheLockFree)
{
    ProcessorUnderTest p;
    EXPECT_EQ(flags(p), (Flags{1, 0}));
    EXPECT_EQ(lockByte(p), 0);
    EXPECT_EQ(audioValues(p), Values::defaults());
    EXPECT_EQ(sharedValues(p), Values::defaults());
}

TEST(ValueExchange, WithTheLockFreeAChangeReachesBothSetsAndTheEngineBeforeTheBlock)
{
    ProcessorUnderTest p;
    p.activate();
    std::vector<Values> seen;
    host::ParameterChanges hooked({{gain, 0, 1.0}});
    hooked.hook = onCount([&](int call) {
        if (call == 1)  // after the block, before its changes: the first call's effect
            seen.push_back(audioValues(p)), seen.push_back(sharedValues(p));
    });
    p.run(ones(8), &hooked);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], defaultsWith(gain, 20.0f));
    EXPECT_EQ(seen[1], defaultsWith(gain, 20.0f));
    EXPECT_EQ(flags(p), (Flags{1, 0}));
    EXPECT_EQ(lockByte(p), 0);
}

TEST(ValueExchange, AChangeTakenWhileGetStateHoldsTheLockReachesTheSharedSetAndEngineNextTime)
{
    Twin t;
    const std::vector<float> in = noise(32), in2 = noise(32, 2);
    t.a.saveState();  // clears valuesSynced, as getState does under the lock
    holdLock(t.a);
    host::ParameterChanges changes({{gain, 0, 0.9}, {cutoff, 10, 0.25}});
    const std::vector<float> outA = t.a.run(in, &changes);
    EXPECT_EQ(audioValues(t.a)[1], 16.0f);
    EXPECT_NE(audioValues(t.a)[0], 1000.0f) << "taken after the block, still without the lock";
    EXPECT_EQ(sharedValues(t.a), Values::defaults()) << "the shared set waits for the lock";
    EXPECT_EQ(outA, t.b.run(in)) << "the engine did not get the change";
    releaseLock(t.a);

    host::ParameterChanges same({{gain, 0, 0.9}, {cutoff, 0, 0.25}});
    EXPECT_EQ(t.a.run(in2), t.b.run(in2, &same)) << "the engine gets both at the next locked call";
    EXPECT_EQ(sharedValues(t.a), audioValues(t.a));
    EXPECT_EQ(t.a.values(), t.b.values());
    EXPECT_EQ(t.a.values()[1], 16.0f);
}

TEST(ValueExchange, ABusyLockBeforeTheBlockIsMadeUpForAfterIt)
{
    Twin t;
    t.a.saveState();
    holdLock(t.a);
    // Free the lock between the two calls, as a getState finishing mid-block.
    host::ParameterChanges hooked({{gain, 0, 0.9}});
    hooked.hook = onCount([&](int call) {
        if (call == 0) {
            EXPECT_EQ(sharedValues(t.a)[1], 0.0f);
            releaseLock(t.a);
        }
    });
    const std::vector<float> in = noise(32), in2 = noise(32, 2);
    EXPECT_EQ(t.a.run(in, &hooked), t.b.run(in));
    EXPECT_EQ(sharedValues(t.a)[1], 16.0f) << "reconciled after the block";
    EXPECT_EQ(flags(t.a), (Flags{1, 0}));
    host::ParameterChanges same({{gain, 0, 0.9}});
    EXPECT_EQ(t.a.run(in2), t.b.run(in2, &same));
}

TEST(ValueExchange, AChangeTakenWhileSetStateHoldsTheLockGivesWayToTheState)
{
    Twin t;
    const std::vector<float> in = noise(32), in2 = noise(32, 2);
    ASSERT_EQ(t.a.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    holdLock(t.a);
    host::ParameterChanges changes({{gain, 0, 0.9}, {cutoff, 5, 0.9}});
    EXPECT_EQ(t.a.run(in, &changes), t.b.run(in)) << "nothing reaches the engine while the lock is busy";
    EXPECT_EQ(audioValues(t.a)[1], 16.0f);
    EXPECT_EQ(flags(t.a), (Flags{0, 1}));
    releaseLock(t.a);

    ASSERT_EQ(t.b.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    EXPECT_EQ(t.a.run(in2), t.b.run(in2));
    EXPECT_EQ(audioValues(t.a), defaultsWith(cutoff, 300.0f).with(gain, -6.0f));
    EXPECT_EQ(t.a.values(), defaultsWith(cutoff, 300.0f).with(gain, -6.0f));
}

// With the sets agreed, a pass with queues tries the lock only after the
// host's count call. A setState that lands just there, before the late try,
// must win over the change the pass takes: the change waits in the audio
// thread's set, and the state reaches the engine at the next locked pass.
TEST(ValueExchange, AStateLoadedJustBeforeTheLateLockAttemptWins)
{
    Twin t;
    host::ParameterChanges hooked({{gain, 0, 0.9}});
    hooked.hook = onCount([&](int call) {
        if (call != 0)
            return;
        ASSERT_EQ(lockByte(t.a), 0) << "the pass tried the lock before the count";
        ASSERT_EQ(t.a.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    });
    const std::vector<float> in = noise(32), in2 = noise(32, 2);
    EXPECT_EQ(t.a.run(in, &hooked), t.b.run(in)) << "the change reached the engine past the pending state";
    EXPECT_EQ(audioValues(t.a), defaultsWith(cutoff, 300.0f).with(gain, -6.0f));
    EXPECT_EQ(flags(t.a), (Flags{1, 0}));
    ASSERT_EQ(t.b.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    EXPECT_EQ(t.a.run(in2), t.b.run(in2));
    EXPECT_EQ(t.a.values(), defaultsWith(cutoff, 300.0f).with(gain, -6.0f));
}

TEST(ValueExchange, AStateIsAdoptedEvenWhenGetStateCameBetween)
{
    Twin t;
    ASSERT_EQ(t.a.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    ASSERT_EQ(t.b.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    EXPECT_EQ(t.a.values(), defaultsWith(cutoff, 300.0f).with(gain, -6.0f));
    EXPECT_EQ(flags(t.a), (Flags{0, 1})) << "getState leaves the state pending";
    const std::vector<float> in = noise(32);
    EXPECT_EQ(t.a.run(in), t.b.run(in));
    EXPECT_EQ(audioValues(t.a), defaultsWith(cutoff, 300.0f).with(gain, -6.0f));
}

TEST(ValueExchange, WithoutParameterChangesOnlyTheReconciliationRuns)
{
    Twin t;
    t.a.saveState();
    holdLock(t.a);
    host::ParameterChanges changes({{cutoff, 0, 0.1}});
    const std::vector<float> in = noise(32), in2 = noise(32, 2);
    EXPECT_EQ(t.a.run(in, &changes), t.b.run(in));
    releaseLock(t.a);
    float sample = 0.0f;
    MonoBlock block(&sample, &sample, 0, nullptr);
    ASSERT_EQ(t.a.process(&block.data), kResultOk);
    EXPECT_EQ(sharedValues(t.a), audioValues(t.a));
    EXPECT_EQ(flags(t.a), (Flags{1, 0}));
    host::ParameterChanges same({{cutoff, 0, 0.1}});
    EXPECT_EQ(t.a.run(in2), t.b.run(in2, &same));
}

TEST(ValueExchange, TheLockIsGivenBackOnEveryPath)
{
    ProcessorUnderTest p;
    p.activate();
    host::ParameterChanges nulls({{gain, 0, 0.5}});
    nulls.nullQueues = true;
    host::ParameterChanges skipped({{0xDEAD, 0, 0.5}, {gain, 4, std::nan("")}, {cutoff, 0, 0.5}});
    host::ParameterChanges none;
    for (IParameterChanges* changes : std::initializer_list<IParameterChanges*>{nullptr, &none, &nulls, &skipped}) {
        p.run(ones(4), changes);
        EXPECT_EQ(lockByte(p), 0);
    }
    p.saveState();
    EXPECT_EQ(lockByte(p), 0);
    EXPECT_EQ(p.loadState(stateBytes(1.0f, std::nanf(""))), kResultFalse);
    EXPECT_EQ(lockByte(p), 0);
    EXPECT_EQ(p.loadState(stateBytes(1.0f, 2.0f)), kResultOk);
    EXPECT_EQ(lockByte(p), 0);
}

TEST(ValueExchange, FlagsFollowTheOperations)
{
    ProcessorUnderTest p;
    p.activate();
    p.saveState();
    EXPECT_EQ(flags(p), (Flags{0, 0}));
    p.run(ones(4));
    EXPECT_EQ(flags(p), (Flags{1, 0}));
    ASSERT_EQ(p.loadState(stateBytes(100.0f, 1.0f)), kResultOk);
    EXPECT_EQ(flags(p), (Flags{0, 1}));
    EXPECT_EQ(audioValues(p), Values::defaults()) << "setState leaves the audio thread's values alone";
    p.run(ones(4));
    EXPECT_EQ(flags(p), (Flags{1, 0}));
    EXPECT_EQ(audioValues(p), defaultsWith(cutoff, 100.0f).with(gain, 1.0f));
}

}  // namespace
}  // namespace proc
