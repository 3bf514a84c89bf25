// Comparing doubles exactly, and knowing when exact libm bits can be expected.
#pragma once

#include <cstring>
#include <limits>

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

}  // namespace test
