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
    return {p.exchange().audioValues[0], p.exchange().audioValues[1]};
}

Values sharedValues(ProcessorUnderTest& p)
{
    return {p.exchange().sharedValues[0], p.exchange().sharedValues[1]};
}

struct Flags {
    uint8_t valuesSynced, stateLoaded;
    bool operator==(const Flags&) const = default;
};

Flags flags(ProcessorUnderTest& p)
{
    return {p.exchange().valuesSynced, p.exchange().stateLoaded};
}

// Parameter changes that run a hook each time the processor asks for their
// count: once before and once after the block, on the audio thread.
struct HookedChanges : IParameterChanges {
    HookedChanges(const std::vector<host::Point>& points, std::function<void(int)> onCount)
        : IParameterChanges{&vtbl}
        , inner(points)
        , hook(std::move(onCount))
    {
    }
    static int32_t count(IParameterChanges* self)
    {
        auto* changes = static_cast<HookedChanges*>(self);
        changes->hook(changes->calls++);
        return changes->inner.lpVtbl->getParameterCount(&changes->inner);
    }
    static IParamValueQueue* data(IParameterChanges* self, int32_t index)
    {
        auto* changes = static_cast<HookedChanges*>(self);
        return changes->inner.lpVtbl->getParameterData(&changes->inner, index);
    }
    static tresult query(IParameterChanges*, const char*, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32_t refs(IParameterChanges*) { return 1; }
    static IParamValueQueue* add(IParameterChanges*, const ParamID*, int32_t*) { return nullptr; }
    static constexpr IParameterChangesVtbl vtbl = {query, refs, refs, count, data, add};

    host::ParameterChanges inner;
    std::function<void(int)> hook;
    int calls = 0;
};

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

// One queue over host points that logs the calls the processor makes.
struct LoggingChanges : IParameterChanges, IParamValueQueue {
    LoggingChanges(ParamID queueId, std::vector<host::Point> queuePoints)
        : IParameterChanges{&changesVtbl}
        , IParamValueQueue{&queueVtbl}
        , id(queueId)
        , points(std::move(queuePoints))
    {
    }
    static LoggingChanges* of(IParameterChanges* c) { return static_cast<LoggingChanges*>(c); }
    static LoggingChanges* of(IParamValueQueue* q) { return static_cast<LoggingChanges*>(q); }
    template<typename Face> static tresult query(Face*, const char*, void** obj)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    template<typename Face> static uint32_t refs(Face*) { return 1; }
    static int32_t count(IParameterChanges* c)
    {
        of(c)->log.push_back("count");
        return 1;
    }
    static IParamValueQueue* data(IParameterChanges* c, int32_t index)
    {
        of(c)->log.push_back("data " + std::to_string(index));
        return index == 0 ? static_cast<IParamValueQueue*>(of(c)) : nullptr;
    }
    static IParamValueQueue* add(IParameterChanges*, const ParamID*, int32_t*) { return nullptr; }
    static ParamID queueId(IParamValueQueue* q)
    {
        of(q)->log.push_back("id");
        return of(q)->id;
    }
    static int32_t pointCount(IParamValueQueue* q)
    {
        of(q)->log.push_back("points");
        return static_cast<int32_t>(of(q)->points.size());
    }
    static tresult point(IParamValueQueue* q, int32_t index, int32_t* offset, ParamValue* value)
    {
        of(q)->log.push_back("point " + std::to_string(index));
        *offset = of(q)->points[static_cast<size_t>(index)].offset;
        *value = of(q)->points[static_cast<size_t>(index)].value;
        return kResultOk;
    }
    static tresult addPoint(IParamValueQueue*, int32_t, ParamValue, int32_t*) { return kResultFalse; }
    static constexpr IParameterChangesVtbl changesVtbl = {
        query<IParameterChanges>, refs<IParameterChanges>, refs<IParameterChanges>, count, data, add};
    static constexpr IParamValueQueueVtbl queueVtbl = {
        query<IParamValueQueue>, refs<IParamValueQueue>, refs<IParamValueQueue>, queueId, pointCount, point, addPoint};
    ParamID id;
    std::vector<host::Point> points;
    std::vector<std::string> log;
};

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
        LoggingChanges changes(gain, t.points);
        p.run(ones(8), &changes);
        EXPECT_EQ(changes.log, t.expected) << t.points.size() << " points";
    }
}

TEST(ValueExchange, InitializeLeavesTheSetsAgreedAndTheLockFree)
{
    ProcessorUnderTest p;
    EXPECT_EQ(flags(p), (Flags{1, 0}));
    EXPECT_EQ(lockByte(p), 0);
    EXPECT_EQ(audioValues(p), (Values{1000.0f, 0.0f}));
    EXPECT_EQ(sharedValues(p), (Values{1000.0f, 0.0f}));
}

TEST(ValueExchange, WithTheLockFreeAChangeReachesBothSetsAndTheEngineBeforeTheBlock)
{
    ProcessorUnderTest p;
    p.activate();
    std::vector<Values> seen;
    HookedChanges hooked({{gain, 0, 1.0}}, [&](int call) {
        if (call == 1)  // after the block, before its changes: the first call's effect
            seen.push_back(audioValues(p)), seen.push_back(sharedValues(p));
    });
    p.run(ones(8), &hooked);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Values{1000.0f, 20.0f}));
    EXPECT_EQ(seen[1], (Values{1000.0f, 20.0f}));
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
    EXPECT_EQ(sharedValues(t.a), (Values{1000.0f, 0.0f})) << "the shared set waits for the lock";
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
    HookedChanges hooked({{gain, 0, 0.9}}, [&](int call) {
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
    EXPECT_EQ(audioValues(t.a), (Values{300.0f, -6.0f}));
    EXPECT_EQ(t.a.values(), (Values{300.0f, -6.0f}));
}

// With the sets agreed, a pass with queues tries the lock only after the
// host's count call. A setState that lands just there, before the late try,
// must win over the change the pass takes: the change waits in the audio
// thread's set, and the state reaches the engine at the next locked pass.
TEST(ValueExchange, AStateLoadedJustBeforeTheLateLockAttemptWins)
{
    Twin t;
    HookedChanges hooked({{gain, 0, 0.9}}, [&](int call) {
        if (call != 0)
            return;
        ASSERT_EQ(lockByte(t.a), 0) << "the pass tried the lock before the count";
        ASSERT_EQ(t.a.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    });
    const std::vector<float> in = noise(32), in2 = noise(32, 2);
    EXPECT_EQ(t.a.run(in, &hooked), t.b.run(in)) << "the change reached the engine past the pending state";
    EXPECT_EQ(audioValues(t.a), (Values{300.0f, -6.0f}));
    EXPECT_EQ(flags(t.a), (Flags{1, 0}));
    ASSERT_EQ(t.b.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    EXPECT_EQ(t.a.run(in2), t.b.run(in2));
    EXPECT_EQ(t.a.values(), (Values{300.0f, -6.0f}));
}

TEST(ValueExchange, AStateIsAdoptedEvenWhenGetStateCameBetween)
{
    Twin t;
    ASSERT_EQ(t.a.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    ASSERT_EQ(t.b.loadState(stateBytes(300.0f, -6.0f)), kResultOk);
    EXPECT_EQ(t.a.values(), (Values{300.0f, -6.0f}));
    EXPECT_EQ(flags(t.a), (Flags{0, 1})) << "getState leaves the state pending";
    const std::vector<float> in = noise(32);
    EXPECT_EQ(t.a.run(in), t.b.run(in));
    EXPECT_EQ(audioValues(t.a), (Values{300.0f, -6.0f}));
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
    EXPECT_EQ(audioValues(p), (Values{1000.0f, 0.0f})) << "setState leaves the audio thread's values alone";
    p.run(ones(4));
    EXPECT_EQ(flags(p), (Flags{1, 0}));
    EXPECT_EQ(audioValues(p), (Values{100.0f, 1.0f}));
}

}  // namespace
}  // namespace proc
