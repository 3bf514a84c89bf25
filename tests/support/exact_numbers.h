// Comparing doubles and sample buffers exactly, and knowing when exact libm bits can be expected.
#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace test {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Values that hang on the last bits of the platform's exp and log are the
// Linux C library's; elsewhere they are taken within a few units in the last place.
#if defined(__GLIBC__)
inline constexpr bool glibcMath = true;
#else
inline constexpr bool glibcMath = false;
#endif

// Doubles compared bit for bit: tells -0 from 0 and accepts a NaN for a NaN.
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// Index of the first sample whose bits differ (the shorter length when the
// lengths differ), or -1 when all are the same.
inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return static_cast<long>(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<long>(i);
    return -1;
}

}  // namespace test
