// The bytes of a saved state as tests write them by hand: the two parameter
// values as little-endian 32-bit floats, Cutoff then Gain, and anything a
// test wants after them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/bundle.h"

namespace test {

// Given by their bits, so that a NaN's payload stays as it is.
inline std::vector<uint8_t> stateBytesOfBits(uint32_t cutoffBits, uint32_t gainBits, std::vector<uint8_t> tail = {})
{
    std::vector<uint8_t> bytes;
    for (uint32_t bits : {cutoffBits, gainBits})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

inline std::vector<uint8_t> stateBytes(float cutoffHz, float gainDb, std::vector<uint8_t> tail = {})
{
    return stateBytesOfBits(floatBits(cutoffHz), floatBits(gainDb), std::move(tail));
}

}  // namespace test
