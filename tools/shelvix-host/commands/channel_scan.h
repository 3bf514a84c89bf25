// The checks render makes on every channel's samples on their way in and
// out, in one quick pass each: the peak, and whether any sample is NaN or
// infinite (their magnitudes' bits lie at or above an infinity's).
#pragma once

#include <cstdint>
#include <cstring>

namespace shelvix_host {

constexpr uint32_t kInfinityBits = 0x7f800000;

// The bits of the largest magnitude among `count` samples; kInfinityBits or
// more when one of them is not finite.
uint32_t largestMagnitudeBits(const float* samples, int64_t count);

inline float floatOfBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace shelvix_host
