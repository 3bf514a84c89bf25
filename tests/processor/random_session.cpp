/*
 * Learns the plain value the processor stores for each of 17 evenly spaced normalized values, then
 * builds random blocks of changes from the same grid. Plans hold grid indexes, so the expected
 * plain value is looked up, not computed again. All draws come from the caller's generator, so one
 * seed repeats one session.
 */
#include "tests/processor/random_session.h"

#include <algorithm>

#include "tests/processor/processor_under_test.h"

namespace proc {

ValueGrid learnValueGrid()
{
    ValueGrid grid;
    ProcessorUnderTest p;
    float sample = 0.0f;
    for (int i = 0; i < ValueGrid::size; ++i) {
        grid.normalized[i] = i / 16.0;
        host::ParameterChanges changes;
        for (const ParameterRow& row : parameterRows)
            changes.add({row.id, 0, grid.normalized[i]});
        // A block of 0 frames delivers the changes without audio; the saved state then tells what
        // was stored.
        p.processMono(&sample, &sample, 0, &changes);
        const Values values = p.values();
        for (uint64_t k = 0; k < parameterCount; ++k)
            grid.plain[k][i] = values[k];
    }
    return grid;
}

BlockPlan randomBlock(std::mt19937& random, host::ParameterChanges& changes, const ValueGrid& grid, int32_t maxSamples)
{
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    BlockPlan plan{below(maxSamples + 1), {}, {}};
    for (uint64_t k = 0; k < parameterCount; ++k)
        plan.before[k] = plan.after[k] = -1;
    changes.clear();
    constexpr int count = static_cast<int>(parameterCount);
    const int first = below(count);  // queue order varies
    for (int j = 0; j < count; ++j) {
        const int k = (first + j) % count;
        if (below(10) < 4)
            continue;
        const int points = 1 + below(3);
        // An empty block draws modulo 1, so its offsets are all 0 and after stays -1.
        int32_t offsets[3];
        for (int n = 0; n < points; ++n)
            offsets[n] = below(std::max(plan.numSamples, 1));
        std::sort(offsets, offsets + points);
        if (below(2) == 0)
            offsets[0] = 0;
        int index = 0;
        for (int n = 0; n < points; ++n) {
            index = below(ValueGrid::size);
            changes.add({parameterRows[k].id, offsets[n], grid.normalized[index]});
            if (n == 0 && offsets[0] == 0)
                plan.before[k] = index;
        }
        // Offsets 0, 7 and 20 put the first index in before and the third in after; the middle
        // point is sent but not recorded.
        if (offsets[points - 1] > 0)
            plan.after[k] = index;
    }
    if (below(10) == 0)
        changes.add({0x0BADF00D, 0, grid.normalized[below(ValueGrid::size)]});
    return plan;
}

}  // namespace proc
