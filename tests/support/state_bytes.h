// The bytes of a saved state as tests write them by hand: a state to load in
// the 8-byte layout that hosts hold (Cutoff then Gain as little-endian 32-bit
// floats, and anything a test wants after them), and the bytes a save writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/state_format.h"
#include "tests/support/bundle.h"
#include "tests/support/parameter_values.h"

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

// What a save of these values writes: the layout saves are written in, its
// header (while that layout is not the 8-byte one) and its values.
inline std::vector<uint8_t> savedStateBytes(const Values& values)
{
    std::vector<uint8_t> bytes;
    auto put = [&bytes](uint32_t bits) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
    };
    if (stateWrittenLayout.version != 1) {
        put(stateTag);
        put(stateWrittenLayout.version);
    }
    for (size_t slot = 0; slot < stateWrittenLayout.savedCount; ++slot)
        put(floatBits(values.of(stateWrittenLayout.saved[slot])));
    return bytes;
}

// The same for the shelf at these values and every other parameter at its default.
inline std::vector<uint8_t> savedStateBytes(float cutoffHz, float gainDb)
{
    return savedStateBytes(defaultsWith(dataCutoffParameterId, cutoffHz).with(dataGainParameterId, gainDb));
}

}  // namespace test
