// Parameter values as text, locale-free and built by hand: always a point as
// the decimal separator and exactly two decimals, truncated.
#pragma once

#include "vst3/abi/types.h"

// Writes the text of a plain value into a String128 (at most 128 units,
// terminator included); the units after the terminator are left alone.
void formatPlainValue(double value, TChar* string);

// Reads an optional minus sign, digits, and optionally a point and digits;
// stops silently at the first unit that does not fit.
extern "C" void TCharToD(const TChar* string, double* value);
