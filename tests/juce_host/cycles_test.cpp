// 200 times: create through JUCE, prepare, process with changes, destroy.
// Each cycle must sound like the first, and the heap must not grow with the
// cycles; the valgrind stage (tests/stages/juce-leaks.sh) and the ASan
// build check for leaks more closely.
#include <malloc.h>

#include "tests/juce_host/juce_host_test.h"
#include "tests/juce_host/renders.h"

namespace juce_host {
namespace {

using Cycles = JuceHostTest;

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

TEST_F(Cycles, TwoHundredCreateProcessDestroyCyclesSoundAlikeAndLeakNothing)
{
    // JUCE settles at a time its message thread decides: on a loaded machine
    // its last allocations (3008 bytes, then 32) came as late as cycle 25,
    // once each, after which the heap stayed the same to the byte. A leak
    // adds in every cycle instead: the smallest block glibc hands out
    // (32 bytes), leaked once a cycle, adds 32 bytes times the cycles
    // measured, which is the bound. (Measured before, with the last cycle's
    // output of 2560 bytes still held at the first measurement and not at
    // the second, a growth of 2080 was one such late step, less that.)
    constexpr int cycles = 200, settled = 100;
    constexpr size_t smallestLeak = 32, bound = smallestLeak * (cycles - settled);
    const auto blocks = script::shortRun(127, 5, 0.3f, 0.9f);
    const auto input = script::testSignal(script::totalSamples(blocks), 30);
    const auto expected = renders::throughHarness(bundlePath(), 48000, blocks, input);

    // Measured between cycles, when no cycle's output is held.
    size_t heapSettled = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (cycle == settled)
            heapSettled = heapInUse();
        const auto output = renders::throughJuce(bundlePath(), 48000, blocks, input);
        ASSERT_EQ(renders::firstDifference(output, expected, blocks), "") << "cycle " << cycle;
        hosted::dispatchPendingMessages();
    }
    const size_t now = heapInUse(), growth = now > heapSettled ? now - heapSettled : 0;
    EXPECT_LT(growth, bound) << "the heap grew by " << growth << " bytes over " << cycles - settled << " cycles";
}

}  // namespace
}  // namespace juce_host
