// The real-time exchange under real threads: an audio thread filters random
// blocks with random changes while the main thread calls setState and
// getState in a tight loop. Run under ThreadSanitizer as well.
//
// What each side can tell: the main thread counts its state calls in opSeq
// (odd while a call is in progress). A processParams whose lock try falls in
// a stretch where opSeq did not move must have got the lock ("quiet"); for
// the others the test only knows what they may have done. The audio thread
// reads the values it owns (audioValues, the engine) between and inside its
// calls, and the shared set under the lock it takes itself between blocks.
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "tests/processor/processor_under_test.h"
#include "tests/processor/random_session.h"

namespace proc {
namespace {

// The states the main thread sets, one per call, in the 8-byte layout (the
// other rows, if any, at their defaults): all distinct, none equal to a value
// the grid produces, and each value tells which state it is from.
struct StateSet {
    static constexpr int count = 1 << 18;
    static Values at(int k)
    {
        return defaultsWith(cutoff, 100.0f + static_cast<float>(k) / 64.0f + 1.0f / 128.0f)
            .with(gain, -16.0f + static_cast<float>(k) / 16384.0f + 1.0f / 32768.0f);
    }
    static int ofCutoff(float value)
    {
        const float x = (value - 100.0f - 1.0f / 128.0f) * 64.0f;
        return check(x, value, cutoff);
    }
    static int ofGain(float value)
    {
        const float x = (value + 16.0f - 1.0f / 32768.0f) * 16384.0f;
        return check(x, value, gain);
    }
    // The state both values come from, or -1.
    static int of(const Values& v)
    {
        const int k = ofCutoff(v.of(cutoff));
        return k >= 0 && ofGain(v.of(gain)) == k && v == at(k) ? k : -1;
    }
    static int check(float x, float value, ParamID id)
    {
        if (!(x >= 0.0f && x < count))
            return -1;
        const int k = static_cast<int>(x);
        return sameBits(at(k).of(id), value) ? k : -1;
    }
};

// Failures from either thread, the first few kept with their text.
class Errors {
public:
    void add(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (++count_ <= 10)
            texts_ += what + "\n";
    }
    int count() const { return count_; }
    const std::string& texts() const { return texts_; }

private:
    std::mutex mutex_;
    int count_ = 0;
    std::string texts_;
};

std::string show(const Values& v)
{
    std::string text;
    for (float value : v) {
        char number[32];
        std::snprintf(number, sizeof number, "%.9g", value);
        text += (text.empty() ? "(" : ", ") + std::string(number);
    }
    return text + ")";
}

struct Session {
    ProcessorUnderTest p;
    ValueGrid grid = learnValueGrid();
    Errors errors;
    std::atomic<uint32_t> opSeq{0};
    std::atomic<int> started{-1}, completed{-1};  // setStates begun and returned
    std::atomic<bool> mainDone{false}, audioRunning{false}, mainRunning{false};
    std::atomic<long> overlappingBlocks{0};  // blocks during which a state call ran
    std::atomic<long> blocksStarted{0};

    bool fromGrid(uint64_t slot, float value) const
    {
        if (sameBits(value, Values::defaults()[slot]))
            return true;
        for (float plain : grid.plain[slot])
            if (sameBits(plain, value))
                return true;
        return false;
    }
};

// The main thread: setState and getState in a tight loop, now and then a
// pause, until enough blocks have met a state call (or the calls run out,
// should the two threads hardly ever run at once). It keeps within a few
// calls of the audio thread, which never waits for it.
void hostThread(Session& s, long overlapWanted, long maxCalls)
{
    std::mt19937 random(7);
    while (!s.audioRunning.load())
        std::this_thread::yield();
    s.mainRunning.store(true);
    int next = 0;
    long pacedBlock = 0;
    for (long i = 0; i < maxCalls && s.overlappingBlocks.load() < overlapWanted && s.audioRunning.load(); ++i) {
        if (i % 8 == 0) {
            for (int wait = 0; s.blocksStarted.load() == pacedBlock && s.audioRunning.load(); ++wait)
                if (wait > 1000)
                    std::this_thread::yield();
            pacedBlock = s.blocksStarted.load();
        }
        const bool set = random() % 2 == 0 && next < StateSet::count;
        s.opSeq.fetch_add(1);
        if (set) {
            s.started.store(next);
            if (s.p.loadState(stateBytes(StateSet::at(next).of(cutoff), StateSet::at(next).of(gain))) != kResultOk)
                s.errors.add("setState refused a valid state");
            s.completed.store(next);
            ++next;
        } else {
            host::MemoryStream stream;
            Values v = Values::fill(-1.0f);
            if (s.p.component->lpVtbl->getState(s.p.component, &stream) != kResultOk ||
                !valuesOfState(stream.bytes, &v)) {
                s.errors.add("getState failed");
            } else {
                const int kc = StateSet::ofCutoff(v.of(cutoff)), kg = StateSet::ofGain(v.of(gain));
                bool known = true;  // each value from a state, a change or the defaults
                for (uint64_t k = 0; k < parameterCount; ++k) {
                    const ParamID id = parameterRows[k].id;
                    const bool fromState = (id == cutoff && kc >= 0) || (id == gain && kg >= 0);
                    known = known && (fromState || s.fromGrid(k, v[k]));
                }
                if (!known)
                    s.errors.add("getState returned a value nobody set: " + show(v));
                else if (kc >= 0 && kg >= 0 && kc != kg)
                    s.errors.add("getState returned halves of two states: " + show(v));
                else if (kc >= next || kg >= next)
                    s.errors.add("getState returned a state not set yet: " + show(v));
            }
        }
        s.opSeq.fetch_add(1);
        if (random() % 8 == 0)
            for (uint32_t spin = random() % 4000; spin > 0; --spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    s.mainDone.store(true);
}

struct Snapshot {
    uint32_t opSeq;
    int completed;
    Values audio;
};

struct AudioSide {
    Session& s;
    Processor& record;
    ValueExchange& exchange = record.exchange;
    Values model = Values::defaults();  // what audioValues must hold
    int adopted = -1;                   // the last state the audio thread took
    Snapshot snapshots[2]{};
    long quietCalls = 0, adoptions = 0, engineChecks = 0, busyValues = 0, blocks = 0;

    Values audioValues() const { return Values(exchange.audioValues); }

    void snapshot(host::ChangesCall call, int32_t index)
    {
        if (call == host::ChangesCall::parameterCount && index < 2) {
            Snapshot& snap = snapshots[index];
            snap.opSeq = s.opSeq.load();
            snap.completed = s.completed.load();
            snap.audio = audioValues();
        }
    }

    // The audio values as processParams left them after its reconciliation,
    // against what they were before it.
    void checkReconciliation(const Snapshot& snap, bool quiet, int lastCompleted, const char* when)
    {
        quietCalls += quiet;
        if (snap.audio != model) {
            // Only a state's adoption changes them here.
            const int j = StateSet::of(snap.audio);
            if (j < 0 || j <= adopted || j > s.started.load())
                s.errors.add(std::string(when) + ": the values jumped to " + show(snap.audio) +
                             ", which no pending setState left");
            else if (quiet && j != lastCompleted)
                s.errors.add(std::string(when) + ": a call that had the lock took state " + std::to_string(j) +
                             " instead of " + std::to_string(lastCompleted));
            adopted = j;
            model = snap.audio;
            ++adoptions;
        } else if (quiet && lastCompleted > adopted) {
            s.errors.add(std::string(when) + ": a call that had the lock left state " + std::to_string(lastCompleted) +
                         " unadopted");
            adopted = lastCompleted;
        }
    }

    void apply(const int (&indices)[parameterCount])
    {
        for (uint64_t k = 0; k < parameterCount; ++k)
            if (indices[k] >= 0)
                model[k] = s.grid.plain[k][indices[k]];
    }

    // The engine holds these values when setting them again changes nothing
    // it would filter.
    void checkEngine(const Values& values, const std::vector<float>& probe, const char* which)
    {
        ++engineChecks;
        Engine now = record.engine, told = record.engine;
        for (uint64_t k = 0; k < parameterCount; ++k)
            engineSetParameter(&told, parameterRecordAt(k)->index, values[k]);
        float a[64], b[64];
        const float* in = probe.data();
        float* outA = a;
        float* outB = b;
        engineProcess(&now, &in, &outA, 64);
        engineProcess(&told, &in, &outB, 64);
        if (std::memcmp(a, b, sizeof a) != 0)
            s.errors.add(std::string("the engine filters with other values than the ") + which + " ones " +
                         show(values));
    }

    // Between blocks, under the lock: the flags say what the shared set
    // must hold. The engine always has the shared values but while a state
    // waits to be adopted.
    void checkUnderOwnLock(const std::vector<float>& probe)
    {
        if (!exchangeTry(&exchange))
            return;
        const uint8_t synced = exchange.valuesSynced, loaded = exchange.stateLoaded;
        const Values shared(exchange.sharedValues);
        exchangeRelease(&exchange);
        const Values audio = audioValues();
        if (synced && (loaded || shared != audio))
            s.errors.add("settled flags with shared " + show(shared) + " and audio " + show(audio));
        if (loaded && StateSet::of(shared) <= adopted)
            s.errors.add("a pending state " + show(shared) + " that is not the latest");
        busyValues += !synced && !loaded && shared != audio;
        if (!loaded)
            checkEngine(shared, probe, "shared");
    }

    void run()
    {
        std::mt19937 random(11);
        host::ParameterChanges changes;
        changes.hook = [this](host::ChangesCall call, int32_t index) { snapshot(call, index); };
        const std::vector<float> input = noise(128), probe = noise(64, 5);
        std::vector<float> output(128);
        int finalBlocks = 0;
        s.audioRunning.store(true);
        while (!s.mainRunning.load())
            std::this_thread::yield();
        for (;;) {
            const bool finishing = s.mainDone.load();
            const BlockPlan plan = randomBlock(random, changes, s.grid, 128);
            s.blocksStarted.store(++blocks);  // lets the main thread's next calls meet this block
            const uint32_t seq0 = s.opSeq.load();
            const int completed0 = s.completed.load();
            s.p.processMono(input.data(), output.data(), plan.numSamples, &changes);
            if (s.opSeq.load() != seq0)
                s.overlappingBlocks.fetch_add(1);
            if (changes.countCalls() != 2) {
                s.errors.add("the queue count was asked " + std::to_string(changes.countCalls()) + " times");
                break;
            }
            const Snapshot& before = snapshots[0];
            const Snapshot& after = snapshots[1];
            checkReconciliation(before, seq0 == before.opSeq && seq0 % 2 == 0, completed0, "before the block");
            apply(plan.before);
            const bool quietAfter = before.opSeq == after.opSeq && after.opSeq % 2 == 0;
            checkReconciliation(after, quietAfter, before.completed, "after the block");
            apply(plan.after);
            if (audioValues() != model)
                s.errors.add("audio values " + show(audioValues()) + " where the changes give " + show(model));
            model = audioValues();
            if (quietAfter)
                checkEngine(audioValues(), probe, "audio");
            checkUnderOwnLock(probe);
            if (s.errors.count() > 0)
                break;
            if (finishing && ++finalBlocks == 3)
                break;
        }
        s.audioRunning.store(false);
    }
};

TEST(ProcessorConcurrency, StateCallsDuringProcessingMeetTheAudioThreadAsPromised)
{
    Session s;
    for (float plain : s.grid.plain[parameterPositionOf(cutoff)])
        ASSERT_LT(StateSet::ofCutoff(plain), 0) << "grid and states overlap";
    for (float plain : s.grid.plain[parameterPositionOf(gain)])
        ASSERT_LT(StateSet::ofGain(plain), 0) << "grid and states overlap";
    s.p.activate(48000);
    AudioSide audio{s, s.p.record()};
    std::thread audioThread([&] { audio.run(); });
    hostThread(s, 60000, 4000000);
    audioThread.join();

    EXPECT_EQ(s.errors.count(), 0) << s.errors.texts();
    // The last blocks ran with the main thread idle: everything has settled.
    EXPECT_EQ(s.p.values(), audio.model);
    EXPECT_EQ(audio.adopted, s.completed.load()) << "the last state was adopted, nothing after it";
    EXPECT_GT(audio.adoptions, 0);
    EXPECT_GT(audio.quietCalls, 0);
    EXPECT_GT(audio.engineChecks, 0);
    std::printf("%ld blocks (%ld during a state call), %d states, %ld adoptions, %ld calls known to hold the lock, "
                "%ld engine checks, %ld times values taken under a busy lock were waiting\n",
                audio.blocks, s.overlappingBlocks.load(), s.completed.load() + 1, audio.adoptions, audio.quietCalls,
                audio.engineChecks, audio.busyValues);
}

// Two saves at once (an autosave during a save) while a state is loaded and
// audio runs: every getState writes its own 8 bytes, one whole saved pair, to
// its own short-lived stream and to no other.
TEST(ProcessorConcurrency, TwoSavesAtOnceEachWriteTheirOwnWholeState)
{
    ProcessorUnderTest p;
    p.activate(48000);
    Errors errors;
    std::atomic<bool> stop{false};
    std::atomic<int> savers{2};
    std::thread audioThread([&] {
        const std::vector<float> input = noise(64);
        std::vector<float> output(64);
        while (!stop.load())
            p.processMono(input.data(), output.data(), 64);
    });
    std::thread loader([&] {
        for (int k = 0; savers.load() > 0; k = (k + 1) % StateSet::count)
            if (p.loadState(stateBytes(StateSet::at(k).of(cutoff), StateSet::at(k).of(gain))) != kResultOk)
                errors.add("setState refused a valid state");
    });
    auto save = [&] {
        for (int i = 0; i < 20000 && errors.count() == 0; ++i) {
            auto stream = std::make_unique<host::MemoryStream>();  // gone right after the call
            const tresult result = p.component->lpVtbl->getState(p.component, stream.get());
            Values v = Values::fill(-1.0f);
            if (result != kResultOk || !valuesOfState(stream->bytes, &v) || stream->writes != 1) {
                errors.add("getState answered " + std::to_string(result) + " with " +
                           std::to_string(stream->bytes.size()) + " bytes in " + std::to_string(stream->writes) +
                           " writes");
                continue;
            }
            if (StateSet::of(v) < 0 && v != Values::defaults())
                errors.add("getState saved a pair nobody set: " + show(v));
        }
        savers.fetch_sub(1);
    };
    std::thread otherSaver(save);
    save();
    otherSaver.join();
    loader.join();
    stop.store(true);
    audioThread.join();
    EXPECT_EQ(errors.count(), 0) << errors.texts();
}

// A host may take and give back references on different threads.
TEST(ProcessorConcurrency, ReferencesFromTwoThreadsAreNotLost)
{
    auto* component = test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid);
    ASSERT_NE(component, nullptr);
    auto* processor = test::query<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
    ASSERT_NE(processor, nullptr);
    std::atomic<int> low{0};
    auto churn = [&](bool throughComponent) {
        for (int i = 0; i < 200000; ++i) {
            if (throughComponent) {
                component->lpVtbl->addRef(component);
                low += processor->lpVtbl->release(processor) < 2;
            } else {
                processor->lpVtbl->addRef(processor);
                low += component->lpVtbl->release(component) < 2;
            }
        }
    };
    std::thread other(churn, true);
    churn(false);
    other.join();
    EXPECT_EQ(low.load(), 0) << "a count fell to the two references the test holds";
    EXPECT_EQ(processor->lpVtbl->release(processor), 1u);
    EXPECT_EQ(component->lpVtbl->release(component), 0u);
}

}  // namespace
}  // namespace proc
