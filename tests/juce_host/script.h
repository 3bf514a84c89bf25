// What both hosts are given: an input signal, and a run of blocks with the
// parameter changes that a host makes between them. JUCE keeps parameter
// values as floats, so the changes are floats for both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "metadata/parameters.h"

namespace script {

// The parameter IDs (saved in hosts' projects and automation), by row.
inline constexpr uint32_t cutoffId = dataCutoffParameterId;
inline constexpr uint32_t gainId = dataGainParameterId;
inline constexpr std::array<uint32_t, parameterCount> parameterIds = [] {
    std::array<uint32_t, parameterCount> ids{};
    for (uint64_t k = 0; k < parameterCount; ++k)
        ids[k] = parameterRows[k].id;
    return ids;
}();

struct Change {
    uint32_t id;
    float value;  // normalized
};

struct Block {
    int size;
    std::vector<Change> changes;  // made before the block
};

// Block sizes from 1 to 4096, odd ones included, in an order drawn from
// seed, with changes of some parameters or all before most of them (of all
// before the first block), the extremes 0 and 1 among the values.
std::vector<Block> mixedBlocks(uint32_t seed);

// A few blocks of one size with a change of the shelf's two parameters
// before the first (the others stay at their defaults).
std::vector<Block> shortRun(int blockSize, int count, float cutoff, float gain);

size_t totalSamples(const std::vector<Block>& blocks);

// Noise with impulses, a stretch of silence after loud samples (filter state
// decaying towards the subnormal range) and a few subnormal inputs.
std::vector<float> testSignal(size_t count, uint32_t seed);

}  // namespace script
