// setState and getState when memory runs out, and the stream too long to be
// a state of this plug-in, which is refused before anything is allocated.
#include "host/memory_stream.h"
#include "tests/processor/malloc_interposer.h"
#include "tests/processor/processor_under_test.h"
#include "vst3/state_read.h"

namespace proc {
namespace {

using interposer::countCalls;

// Each test starts from a state of 500 and 6, values unlike the defaults, that a block has already
// adopted, so a trace left by a failed call shows up in the flags or the values.
class Allocation : public testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INTERPOSED();
        p.activate();
        ASSERT_EQ(p.loadState(stateBytes(500.0f, 6.0f)), kResultOk);
        p.run(ones(4));  // settled: valuesSynced 1, stateLoaded 0
    }
    void expectUnchanged()
    {
        EXPECT_EQ(p.exchange().valuesSynced, 1);
        EXPECT_EQ(p.exchange().stateLoaded, 0);
        EXPECT_EQ(p.values(), defaultsWith(cutoff, 500.0f).with(gain, 6.0f));
    }
    ProcessorUnderTest p;
};

TEST_F(Allocation, SetStateWithoutMemoryChangesNothing)
{
    host::MemoryStream stream(stateBytes(100.0f, -3.0f));
    const interposer::Counts counts = countCalls([&] {
        interposer::failAllocations = 1;
        EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultFalse);
        // Put back to 0 inside the lambda, so that the checks below can allocate again.
        interposer::failAllocations = 0;
    });
    // One attempt in all: the call gives up at the first failure, without a retry.
    EXPECT_EQ(counts.malloc + counts.calloc + counts.realloc, 1);
    EXPECT_EQ(stream.reads, 0);
    expectUnchanged();
}

TEST_F(Allocation, GetStateWithoutMemoryWritesNothing)
{
    host::MemoryStream stream;
    interposer::failAllocations = 1;
    EXPECT_EQ(p.component->lpVtbl->getState(p.component, &stream), kResultFalse);
    interposer::failAllocations = 0;
    EXPECT_EQ(stream.writes, 0);
    // The stream is recorded before the allocation, and the failure leaves it there.
    EXPECT_EQ(p.record().stateStream, &stream);
    expectUnchanged();  // not even valuesSynced was touched
}

TEST_F(Allocation, AStreamLongerThanAnyStateIsRefusedBeforeAllocating)
{
    // Cut to a signed 32 bits, the last three would pass as negative, 0 and -1.
    for (int64_t claimed : {stateReadMaxLength + 1, int64_t{1} << 31, int64_t{1} << 40, INT64_MAX}) {
        SCOPED_TRACE(claimed);
        host::MemoryStream stream(stateBytes(100.0f, -3.0f));
        // The bytes are a valid state, so only the claimed length can cause the refusal.
        stream.claimedSize = claimed;
        const interposer::Counts counts =
            countCalls([&] { EXPECT_EQ(p.component->lpVtbl->setState(p.component, &stream), kResultFalse); });
        EXPECT_EQ(counts.total(), 0);
        EXPECT_EQ(stream.reads, 0);
    }
    expectUnchanged();
}

}  // namespace
}  // namespace proc
