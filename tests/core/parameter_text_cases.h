// The reading of typed numbers, case by case: the same table for the core's
// 8-bit reader and for the VST 3 module's exported TCharToD, which must read
// the UTF-16 form of each text to the same bits.
#pragma once

#include <string>
#include <vector>

#include "tests/support/exact_numbers.h"

namespace text_cases {

struct TypedNumber {
    std::string text;  // ASCII
    double number;     // compared bit for bit
};

inline const std::vector<TypedNumber>& typedNumbers()
{
    static const std::string manyNines(400, '9');
    static const std::vector<TypedNumber> cases = {
        {"12.345", 12.0 + 3 * 0.1 + 4 * 0.010000000000000002 + 5 * 0.0010000000000000002},
        {"0.3", 0.30000000000000004},
        {".5", 0.5},
        {"5.", 5},
        {"-0", -0.0},
        {"-", -0.0},
        {"", 0},
        {"abc", 0},
        {"1,5", 1},
        {"1e3", 1},
        {"+5", 0},
        {"1000 Hz", 1000},
        {"-3.5", -3.5},
        {"-.5", -0.5},
        {"--5", -0.0},
        {"5.5.5", 5.5},
        {".", 0},
        {" 5", 0},
        {manyNines, test::inf},
        {"0." + std::string(400, '0') + "1", 0},  // the place value underflows
    };
    return cases;
}

}  // namespace text_cases
