// What both hosts are given: an input signal, and a run of blocks with the
// parameter changes that a host makes between them. JUCE keeps parameter
// values as floats, so the changes are floats for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace script {

// The published parameter IDs (saved in hosts' projects and automation).
inline constexpr uint32_t cutoffId = 0x6a566fcd;
inline constexpr uint32_t gainId = 0x686af6ff;

struct Change {
    uint32_t id;
    float value;  // normalized
};

struct Block {
    int size;
    std::vector<Change> changes;  // made before the block
};

// Block sizes from 1 to 4096, odd ones included, in an order drawn from
// seed, with changes of either parameter or both before most of them
// (the first block included), the extremes 0 and 1 among the values.
std::vector<Block> mixedBlocks(uint32_t seed);

// A few blocks of one size with a change of each parameter before the first.
std::vector<Block> shortRun(int blockSize, int count, float cutoff, float gain);

size_t totalSamples(const std::vector<Block>& blocks);

// Noise with impulses, a stretch of silence after loud samples (filter state
// decaying towards the subnormal range) and a few subnormal inputs.
std::vector<float> testSignal(size_t count, uint32_t seed);

}  // namespace script
