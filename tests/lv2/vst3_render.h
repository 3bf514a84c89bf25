// The same session through the VST 3 bundle, as the reference the LV2 module
// must equal bit for bit: values set before the first block without a glide,
// later values as changes at offset 0 of their block.
#pragma once

#include <cstddef>
#include <vector>

#include "tests/support/parameter_values.h"

namespace lv2test {

struct Block {
    size_t samples;
    test::Values values;  // plain values the block starts with
};

// The defaults with the shelf at this cutoff (Hz) and gain (dB).
test::Values shelfValues(float cutoff, float gain);

std::vector<float> renderVst3(const std::vector<float>& in, double sampleRate, const std::vector<Block>& blocks);

// The same blocks over `in` through a fresh LV2 instance.
std::vector<float> renderLv2(const std::vector<float>& in, double sampleRate, const std::vector<Block>& blocks);

// Blocks of one size over `count` samples with the shelf at one setting.
std::vector<Block> steadyBlocks(size_t count, size_t block, float cutoff, float gain);

}  // namespace lv2test
