#include "vst3/param_text.h"

#include <cstdint>

#include "vst3/exports.h"

namespace {

// Writes units one after the other, never past the end of the String128.
struct TextWriter {
    TChar* string;
    int at = 0;
    void put(char unit) { string[at++] = static_cast<TChar>(unit); }
    void put(const char* text)
    {
        while (*text)
            put(*text++);
    }
};

// A digit of v at place value p; the quotient always lies near 0..9 here.
inline int8_t digitAt(double v, double p)
{
    return static_cast<int8_t>(static_cast<int32_t>(v / p));
}

// The largest number of integer digits that fit: 128 units less the point,
// two decimals and the terminator, and one less after a minus sign.
constexpr int maxIntegerDigits = 124;

}  // namespace

void formatPlainValue(double v, TChar* string)
{
    TextWriter out{string};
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

static bool isDigit(TChar unit)
{
    return unit >= u'0' && unit <= u'9';
}

#if defined(_WIN32)
extern "C" void TCharToD(const TChar* string, double* value)
#else
SHELVIX_EXPORT void TCharToD(const TChar* string, double* value)
#endif
{
    if (!string || !value)
        return;  // a host's null: nothing to read or to write
    const bool negative = *string == u'-';
    if (negative)
        ++string;
    double v = 0;
    for (; isDigit(*string); ++string)
        v = v * 10 + (*string - u'0');
    if (string[0] == u'.' && isDigit(string[1])) {
        ++string;
        double p = 1;
        for (; isDigit(*string); ++string) {
            p *= 0.1;
            v += (*string - u'0') * p;
        }
    }
    *value = negative ? -v : v;
}
