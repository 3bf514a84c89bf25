#include "core/parameter_text.h"

#include <cstdint>

namespace {

// Writes bytes one after the other, never past the end of the text.
struct TextWriter {
    char* text;
    size_t at = 0;
    void put(char byte) { text[at++] = byte; }
    void put(const char* bytes)
    {
        while (*bytes)
            put(*bytes++);
    }
};

// A digit of v at place value p; the quotient always lies near 0..9 here.
inline int8_t digitAt(double v, double p)
{
    return static_cast<int8_t>(static_cast<int32_t>(v / p));
}

// The largest number of integer digits that fit: the capacity less the point,
// two decimals and the terminator, and one less after a minus sign.
constexpr int maxIntegerDigits = static_cast<int>(parameterTextCapacity) - 4;

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

}  // namespace

void parameterTextWrite(double v, char (&text)[parameterTextCapacity])
{
    TextWriter out{text};
    if (v != v) {
        out.put("nan");
        out.put('\0');
        return;
    }
    int maxDigits = maxIntegerDigits;
    if (0 > v) {
        out.put('-');
        v = -v;
        --maxDigits;
    }
    if (1 > v) {
        out.put('0');
    } else {
        double p = 1;
        int digits = 0;
        while (v >= p && digits <= maxDigits) {
            p *= 10;
            ++digits;
        }
        // Infinity, or a number with more digits than the text can hold.
        if (digits > maxDigits) {
            out.put("inf");
            out.put('\0');
            return;
        }
        p *= 0.1;
        // Never more digits than were counted, whatever p's rounding does.
        for (int written = 0; p >= 1 && written < digits; ++written) {
            const int8_t d = digitAt(v, p);
            out.put(static_cast<char>('0' + d));
            v -= d * p;
            p *= 0.1;
        }
    }
    out.put('.');
    const int8_t d1 = digitAt(v, 0.1);
    v -= d1 * 0.1;
    // 0.1 * 0.1 in double precision, not the double nearest to 0.01.
    const int8_t d2 = digitAt(v, 0.010000000000000002);
    out.put(static_cast<char>('0' + d1));
    out.put(static_cast<char>('0' + d2));
    out.put('\0');
}

// Each digit as it comes: the integer part as v * 10 + d, the fraction as
// v + d * p with p a product of 0.1s. A point counts only with a digit after
// it, and a minus sign only first.
bool ParameterTextReader::take(char byte)
{
    switch (part) {
    case Part::start:
        part = Part::integer;
        if (byte == '-') {
            negative = true;
            return true;
        }
        [[fallthrough]];
    case Part::integer:
        if (isDigit(byte)) {
            number = number * 10 + (byte - '0');
            return true;
        }
        if (byte == '.') {
            part = Part::point;
            return true;
        }
        return false;
    case Part::point:
        if (!isDigit(byte))
            return false;
        part = Part::fraction;
        [[fallthrough]];
    case Part::fraction:
        if (!isDigit(byte))
            return false;
        placeValue *= 0.1;
        number += (byte - '0') * placeValue;
        return true;
    }
    return false;
}

double parameterTextRead(const char* text)
{
    ParameterTextReader reader;
    while (reader.take(*text))
        ++text;
    return reader.value();
}

void parameterTextOfNormalized(const ParamData* record, double normalized, char (&text)[parameterTextCapacity])
{
    parameterTextWrite(parameterNormalizedToPlain(record, normalized), text);
}

double parameterNormalizedOfNumber(const ParamData* record, double typed)
{
    const double normalized = parameterPlainToNormalized(record, typed);
    return normalized == normalized ? normalized : 0.0;
}

double parameterNormalizedOfText(const ParamData* record, const char* text)
{
    return parameterNormalizedOfNumber(record, parameterTextRead(text));
}
