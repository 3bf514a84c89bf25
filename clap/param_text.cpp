#include "clap/param_text.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr double writeLimit = 1e15;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const char* skipSpaces(const char* at)
{
    while (isSpace(*at))
        ++at;
    return at;
}

// The unit at `at`, in any case: past it, or null when it is not there.
const char* skipUnit(const char* at, const char* unit)
{
    for (; *unit; ++unit, ++at)
        if (lower(*at) != lower(*unit))
            return nullptr;
    return at;
}

// 10^n for n >= 0, exact up to 10^22.
double powerOfTen(int n)
{
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The double of digits x 10^exponent: one correctly rounded operation on two
// exact doubles while digits < 2^53 and |exponent| <= 22, which holds for any
// text of up to 15 significant digits.
double decimalValue(uint64_t digits, int exponent)
{
    const double mantissa = static_cast<double>(digits);
    if (exponent >= 0)
        return mantissa * powerOfTen(exponent);
    if (exponent >= -22)
        return mantissa / powerOfTen(-exponent);
    return mantissa / powerOfTen(22) / powerOfTen(-exponent - 22);
}

// The number of hundredths nearest to a magnitude below writeLimit, exactly
// (ties away from zero): the double is m x 2^e with m an integer of 53 bits,
// so 100 m fits 60 bits and the rounding is a shift with its remainder.
uint64_t hundredthsOf(double magnitude)
{
    uint64_t bits;
    memcpy(&bits, &magnitude, sizeof bits);
    const int field = static_cast<int>(bits >> 52 & 0x7FF);
    const uint64_t fraction = bits & ((1ull << 52) - 1);
    const uint64_t scaled = (field ? fraction | 1ull << 52 : fraction) * 100;
    const int exponent = (field ? field : 1) - 1075;
    if (exponent >= 0)
        return scaled << exponent;  // below 1e17: the magnitude is below writeLimit
    const int shift = -exponent;
    if (shift > 60)
        return 0;  // below one half
    const uint64_t whole = scaled >> shift, rest = scaled - (whole << shift);
    return whole + (rest >= 1ull << (shift - 1) ? 1 : 0);
}

}  // namespace

void clapTextWrite(double plain, char (&text)[parameterTextCapacity])
{
    if (!(plain > -writeLimit && plain < writeLimit)) {
        parameterTextWrite(plain, text);
        return;
    }
    const bool negative = plain < 0;
    uint64_t hundredths = hundredthsOf(negative ? -plain : plain);
    size_t at = 0;
    if (negative && hundredths > 0)
        text[at++] = '-';
    char digits[24];
    int count = 0;
    for (uint64_t n = hundredths; n > 0 || count < 3; n /= 10)
        digits[count++] = static_cast<char>('0' + n % 10);
    while (count > 2)
        text[at++] = digits[--count];
    text[at++] = '.';
    text[at++] = digits[1];
    text[at++] = digits[0];
    text[at] = '\0';
}

bool clapTextRead(const char* text, const char* unit, double* plain)
{
    const char* at = skipSpaces(text);
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    // Up to 19 significant digits are kept; later integer digits only scale,
    // later decimals are dropped.
    constexpr uint64_t keepBelow = 1000000000000000000ull;
    uint64_t digits = 0;
    int exponent = 0, seen = 0;
    for (; isDigit(*at); ++at, ++seen) {
        if (digits < keepBelow)
            digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        else
            ++exponent;
    }
    if (*at == '.') {
        for (++at; isDigit(*at); ++at, ++seen)
            if (digits < keepBelow) {
                digits = digits * 10 + static_cast<uint64_t>(*at - '0');
                --exponent;
            }
    }
    if (seen == 0)
        return false;
    at = skipSpaces(at);
    if (*at == 'k' || *at == 'K') {
        exponent += 3;
        ++at;
    }
    if (const char* past = skipUnit(at, unit); past && *unit)
        at = past;
    at = skipSpaces(at);
    if (*at != '\0')
        return false;
    const double magnitude = decimalValue(digits, exponent);
    *plain = negative ? -magnitude : magnitude;
    return true;
}
