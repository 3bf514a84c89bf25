// The audio thread's promise: process never allocates, frees or yields,
// whatever the changes and whatever setState and getState do meanwhile on
// the main thread. The module's own calls of those functions reach the
// counting definitions in this program (checked first).
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/processor/malloc_interposer.h"
#include "tests/processor/processor_under_test.h"
#include "tests/processor/random_session.h"

namespace proc {
namespace {

using interposer::countCalls;
using interposer::Counts;

class RealTime : public testing::Test {
protected:
    void SetUp() override { SKIP_UNLESS_INTERPOSED(); }
};

TEST_F(RealTime, TheModulesOwnCallsAreCounted)
{
    ProcessorUnderTest p;
    host::MemoryStream stream({}, 2 * stateSizeMax);  // its own calls allocate nothing
    const Counts saved = countCalls([&] { EXPECT_EQ(p.component->lpVtbl->getState(p.component, &stream), kResultOk); });
    EXPECT_EQ(saved.malloc, 1);
    EXPECT_EQ(saved.free, 1);
    stream.position = 0;
    const Counts loaded =
        countCalls([&] { EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultOk); });
    EXPECT_EQ(loaded.malloc, 1);
    EXPECT_EQ(loaded.free, 1);

    // setState waits for a lock held elsewhere by yielding.
    ASSERT_TRUE(exchangeTry(&p.exchange()));
    std::atomic<bool> waiting{false};
    std::thread holder([&] {  // sleeps, never yields: only setState's yields count
        while (!waiting.load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const long before = interposer::yieldsSeen.load();
        for (int polls = 0; interposer::yieldsSeen.load() == before && polls < 20000; ++polls)
            std::this_thread::sleep_for(
                std::chrono::microseconds(100));  // a setState that never yields: fail, not hang
        exchangeRelease(&p.exchange());
    });
    stream.position = 0;
    const Counts waited = countCalls([&] {
        waiting.store(true);
        EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultOk);
    });
    holder.join();
    EXPECT_GT(waited.schedYield, 0);
}

// The blocks of the session: mostly the mono path, some without an input
// (silence), some empty, sizes and changes at random.
struct AudioSession {
    ProcessorUnderTest& p;
    const ValueGrid& grid;
    std::atomic<bool>& stop;
    Counts counted;
    std::atomic<long> blocks{0};

    void run(long minBlocks)
    {
        std::mt19937 random(3);
        host::ParameterChanges changes;
        const std::vector<float> input = noise(512);
        std::vector<float> output(512);
        MonoBlock block(input.data(), output.data(), 0, &changes);
        while (blocks < minBlocks || !stop.load()) {
            const BlockPlan plan = randomBlock(random, changes, grid, 512);
            block.data.numSamples = plan.numSamples;
            block.data.numInputs = random() % 16 == 0 ? 0 : 1;
            block.data.inputParameterChanges = random() % 32 == 0 ? nullptr : &changes;
            interposer::counting = true;
            p.process(&block.data);
            interposer::counting = false;
            blocks.fetch_add(1);
        }
        counted = interposer::counts;
    }
};

TEST_F(RealTime, ProcessNeverAllocatesFreesOrYieldsWhileStateCallsRun)
{
    const ValueGrid grid = learnValueGrid();
    ProcessorUnderTest p;
    p.activate(44100);
    std::atomic<bool> stop{false};
    AudioSession audio{p, grid, stop, {}, {}};
    std::thread audioThread([&] { audio.run(50000); });
    std::mt19937 random(5);
    long stateCalls = 0;
    while (audio.blocks < 50000 || stateCalls < 50000) {
        if (random() % 2 == 0)
            p.loadState(
                stateBytes(20.0f + static_cast<float>(random() % 20000), -20.0f + static_cast<float>(random() % 40)));
        else
            p.saveState();
        ++stateCalls;
    }
    stop.store(true);
    audioThread.join();

    EXPECT_GE(audio.blocks, 50000);
    EXPECT_EQ(audio.counted.malloc, 0);
    EXPECT_EQ(audio.counted.calloc, 0);
    EXPECT_EQ(audio.counted.realloc, 0);
    EXPECT_EQ(audio.counted.free, 0);
    EXPECT_EQ(audio.counted.schedYield, 0);
}

}  // namespace
}  // namespace proc
