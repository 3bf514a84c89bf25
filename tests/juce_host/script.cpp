/*
 * Makes repeatable test material from a seed: lists of blocks with parameter changes, and an input
 * signal to play them over. The sum of the block sizes gives the length of signal that a run
 * needs. Each generator starts its own Random, so a seed gives the same result whatever was called
 * before.
 */
#include "tests/juce_host/script.h"

#include <algorithm>

namespace script {
namespace {

// A small linear congruential generator: the same numbers everywhere.
struct Random {
    uint32_t state;
    uint32_t next()
    {
        // The product wraps modulo 2^32, as the generator needs. The shift leaves 24 bits, which a
        // float holds exactly, so unit() never rounds up to 1.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float unit() { return static_cast<float>(next()) / 16777216.0f; }  // [0, 1)
    bool oneIn(uint32_t n) { return next() % n == 0; }
};

float drawValue(Random& random)
{
    switch (random.next() % 8) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    default:
        return random.unit();
    }
}

}  // namespace

std::vector<Block> mixedBlocks(uint32_t seed)
{
    std::vector<int> sizes = {1,   2,   3,   5,   8,   13,  17,   31,   32,   64,   100,  127,  128, 255,
                              256, 441, 480, 511, 512, 997, 1024, 1031, 2047, 2048, 3333, 4095, 4096};
    Random random{seed};
    for (size_t i = sizes.size() - 1; i > 0; --i)
        std::swap(sizes[i], sizes[random.next() % (i + 1)]);

    std::vector<Block> blocks;
    for (size_t i = 0; i < sizes.size(); ++i) {
        Block block{sizes[i], {}};
        constexpr uint32_t all = (1u << parameterCount) - 1;  // bit k: a change of row k
        // Bits past the last row are ignored. With 3 rows, all is 7 and the draw is 0 to 13: 0 and
        // 8 change nothing, 7 changes all three.
        const uint32_t pick = i == 0 ? all : random.next() % (2 * all);
        for (uint64_t k = 0; k < parameterCount; ++k)
            if (pick & (1u << k))
                block.changes.push_back({parameterIds[k], drawValue(random)});
        blocks.push_back(block);
    }
    return blocks;
}

std::vector<Block> shortRun(int blockSize, int count, float cutoff, float gain)
{
    std::vector<Block> blocks(static_cast<size_t>(count), Block{blockSize, {}});
    blocks[0].changes = {{cutoffId, cutoff}, {gainId, gain}};
    return blocks;
}

size_t totalSamples(const std::vector<Block>& blocks)
{
    size_t total = 0;
    for (const Block& block : blocks)
        total += static_cast<size_t>(block.size);
    return total;
}

std::vector<float> testSignal(size_t count, uint32_t seed)
{
    Random random{seed};
    std::vector<float> signal(count);
    // For 10000 samples the silence is 5000 to 6249, with subnormals at 5250 and 5750; it replaces
    // the impulse due at 5999.
    const size_t silenceBegin = count / 2, silenceEnd = silenceBegin + std::min<size_t>(count / 8, 3000);
    for (size_t i = 0; i < count; ++i) {
        if (i >= silenceBegin && i < silenceEnd)
            signal[i] = (i - silenceBegin) % 500 == 250 ? 1.0e-40f : 0.0f;
        else if (i % 1000 == 999)
            signal[i] = 1.0f;
        else
            signal[i] = random.unit() - 0.5f;
    }
    // A count of 0 or 1 has no sample before the silence.
    if (silenceBegin > 0)
        signal[silenceBegin - 1] = -1.0f;
    return signal;
}

}  // namespace script
