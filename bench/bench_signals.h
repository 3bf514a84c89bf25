// The input the benchmarks filter: reproducible white noise at half scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<float> noise(size_t n)
{
    std::vector<float> v(n);
    uint32_t s = 0x12345678u;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(s)) * (1.0f / 2147483648.0f) * 0.5f;
    }
    return v;
}
