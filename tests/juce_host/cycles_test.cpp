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
    constexpr int cycles = 200, settled = 20;
    const auto blocks = script::shortRun(127, 5, 0.3f, 0.9f);
    const auto input = script::testSignal(script::totalSamples(blocks), 30);
    const auto expected = renders::throughHarness(bundlePath(), 48000, blocks, input);

    size_t heapSettled = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const auto output = renders::throughJuce(bundlePath(), 48000, blocks, input);
        ASSERT_EQ(renders::firstDifference(output, expected, blocks), "") << "cycle " << cycle;
        hosted::dispatchPendingMessages();
        if (cycle == settled)
            heapSettled = heapInUse();
    }
    // Nothing grows once JUCE has settled; the smallest block leaked in each
    // cycle (32 bytes with glibc) would add 5760.
    const size_t now = heapInUse(), growth = now > heapSettled ? now - heapSettled : 0;
    EXPECT_LT(growth, 2048u) << "the heap grew by " << growth << " bytes over " << cycles - settled << " cycles";
}

}  // namespace
}  // namespace juce_host
