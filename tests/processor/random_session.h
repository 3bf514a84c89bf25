// Random blocks of parameter changes for long sessions on an audio thread,
// drawn from a small grid of normalized values whose plain values are known.
#pragma once

#include <cstdint>
#include <random>

#include "host/parameter_changes.h"
#include "metadata/parameters.h"

namespace proc {

// Normalized values k/16 for every parameter, and the plain values the
// processor stores for them (learnt from the bundle, not recomputed here).
struct ValueGrid {
    static constexpr int size = 17;
    double normalized[size];
    float plain[parameterCount][size];  // by row position
};
ValueGrid learnValueGrid();

// What a block's changes do to each parameter, by row position: the grid
// index applied before the block and the one applied after it, -1 for none.
struct BlockPlan {
    int32_t numSamples;
    int before[parameterCount];
    int after[parameterCount];
};

// Refills changes with random queues for every parameter (sometimes none,
// sometimes one for an unknown ID) and returns what they should do.
BlockPlan randomBlock(std::mt19937& random, host::ParameterChanges& changes, const ValueGrid& grid, int32_t maxSamples);

}  // namespace proc
