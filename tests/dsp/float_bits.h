// Bit-exact float expectations that print both the value and its bits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

#include "dsp/ql_math.h"

// Nine significant digits are enough to tell any two floats apart. The width applies to the next
// item alone, so it is set just before the bits, which keep their leading zeros.
inline std::string describeFloat(float x)
{
    std::ostringstream s;
    s << std::setprecision(9) << x << " (0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0')
      << ql_bits(x) << ")";
    return s.str();
}

// EXPECT_PRED_FORMAT2 passes the source text of both arguments. The text of the expected bits is
// left unnamed because the message prints their value instead.
inline ::testing::AssertionResult floatHasBits(const char* valueExpr, const char*, float value, uint32_t bits)
{
    if (ql_bits(value) == bits)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << valueExpr << " is " << describeFloat(value) << ", expected "
                                         << describeFloat(ql_from_bits(bits));
}

// Comparing bits tells -0.0 from 0.0 and accepts a NaN that matches exactly, which == would not.
inline ::testing::AssertionResult floatsIdentical(const char* aExpr, const char* bExpr, float a, float b)
{
    if (ql_bits(a) == ql_bits(b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << aExpr << " is " << describeFloat(a) << " but " << bExpr << " is "
                                         << describeFloat(b);
}

#define EXPECT_BITS(value, bits) EXPECT_PRED_FORMAT2(floatHasBits, value, bits)
#define EXPECT_IDENTICAL(a, b)   EXPECT_PRED_FORMAT2(floatsIdentical, a, b)
