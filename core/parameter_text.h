// Parameter values as text, for every format: 8-bit text (ASCII, so also
// UTF-8), locale-free and built by hand. A value is written with a point as
// the decimal separator and exactly two decimals, truncated, and no unit (a
// host shows the row's unit beside it). A typed text is read as an optional
// minus sign, digits, and optionally a point and digits; reading stops
// silently at the first byte that does not fit, so "500 Hz" reads as 500.
#pragma once

#include <cstddef>

#include "metadata/parameters.h"

// Bytes a written text takes at most, terminator included (VST 3's String128).
inline constexpr size_t parameterTextCapacity = 128;

// Writes the text of a plain value and its terminator; the bytes after the
// terminator are left alone.
void parameterTextWrite(double plain, char (&text)[parameterTextCapacity]);

// Reads a typed number one byte at a time, so that a format whose text comes
// in wider units narrows each unit as it goes, with no copy and no limit on
// the length. take() answers whether the byte belonged to the number; after
// the first false, value() is the number read and take() is not called again.
class ParameterTextReader {
public:
    bool take(char byte);
    double value() const { return negative ? -number : number; }

private:
    enum class Part : unsigned char { start, integer, point, fraction };
    Part part = Part::start;
    bool negative = false;
    double number = 0;
    double placeValue = 1;
};

// The number of a terminated text, as ParameterTextReader reads it.
double parameterTextRead(const char* text);

// ---- the rule of a host's generic editor, for a parameter row ----

// The text shown for a normalized value: its plain value (unclamped), written.
void parameterTextOfNormalized(const ParamData* record, double normalized, char (&text)[parameterTextCapacity]);

// The normalized value of a typed number, unclamped. A negative number for a
// logarithmic parameter has no normalized value (the map gives NaN); it is
// taken as the bottom of the range, as 0 already is.
double parameterNormalizedOfNumber(const ParamData* record, double typed);

// The normalized value of a typed text: read, then as above.
double parameterNormalizedOfText(const ParamData* record, const char* text);
