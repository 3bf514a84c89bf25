// Parameter text from the worst host: getParamValueByString and the exported
// TCharToD with any UTF-16 text that ends inside its String128, and
// getParamStringByValue with any double for either parameter (and for IDs
// that name none).
//
// Input, front to back, repeated: an operation byte (even: read text, odd:
// write text), a parameter byte (Cutoff, Gain or a foreign ID), then either
// the text (a length byte and that many units) or the normalized value.
//
// Beyond surviving: the parser gives exactly the value of the documented
// arithmetic and never reads past the terminator; getParamValueByString
// answers the normalized value of that number clamped into 0..1 (never NaN) and leaves the
// text alone; the written text ends inside the 128 units, leaves the units
// after its terminator untouched, reads as a sign, digits, a point and two
// decimals, is the documented text wherever that is made of digits, and
// parses back to the plain value truncated to two decimals.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_plugin.h"
#include "fuzz/parameter_model.h"

using namespace fuzz;

namespace {

constexpr size_t textUnits = 128;
constexpr TChar junkUnit = 0xBEEF;

bool isDigit(TChar unit)
{
    return unit >= u'0' && unit <= u'9';
}

// The documented parser, step by step.
double referenceParse(const TChar* s)
{
    const bool negative = *s == u'-';
    if (negative)
        ++s;
    double v = 0;
    for (; isDigit(*s); ++s)
        v = v * 10 + (*s - u'0');
    if (s[0] == u'.' && isDigit(s[1])) {
        ++s;
        double p = 1;
        for (; isDigit(*s); ++s) {
            p *= 0.1;
            v += (*s - u'0') * p;
        }
    }
    return negative ? -v : v;
}

// The integer digits that the documented search for the first place value
// counts (at most 400: an infinity never ends it).
int integerDigits(double v)
{
    v = std::fabs(v);
    int digits = 0;
    for (double p = 1; v >= p && digits <= 400; p *= 10)
        ++digits;
    return digits;
}

// The documented formatter, for finite values whose digits fit: 124 integer
// digits, 123 after a minus sign.
std::u16string referenceFormat(double v)
{
    std::u16string out;
    if (0 > v) {
        out += u'-';
        v = -v;
    }
    if (1 > v) {
        out += u'0';
    } else {
        double p = 1;
        while (v >= p)
            p *= 10;
        p *= 0.1;
        while (p >= 1) {
            const int8_t d = static_cast<int8_t>(static_cast<int32_t>(v / p));
            out += static_cast<char16_t>(u'0' + d);
            v -= d * p;
            p *= 0.1;
        }
    }
    out += u'.';
    const int8_t d1 = static_cast<int8_t>(static_cast<int32_t>(v / 0.1));
    v -= d1 * 0.1;
    const int8_t d2 = static_cast<int8_t>(static_cast<int32_t>(v / 0.010000000000000002));
    out += static_cast<char16_t>(u'0' + d1);
    out += static_cast<char16_t>(u'0' + d2);
    return out;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// An exactly sized String128 on the heap, so that AddressSanitizer sees a
// unit read or written past its end.
struct Text {
    TChar* units = static_cast<TChar*>(malloc(textUnits * sizeof(TChar)));
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { free(units); }
};

void readText(IEditController* controller, Input& in)
{
    const ParamID id = parameterIdFrom(in);
    const size_t length = in.byte() % textUnits;
    Text text;
    static const char16_t likely[] = u"0123456789.-+e ,";
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = in.byte();
        text.units[i] = b < 0xC0 ? likely[b % 16] : in.u16();
    }
    text.units[length] = 0;
    // Digits after the terminator: a parser that reads on would take them.
    for (size_t i = length + 1; i < textUnits; ++i)
        text.units[i] = u'7';
    TChar before[textUnits];
    std::memcpy(before, text.units, sizeof before);
    const size_t end = std::char_traits<char16_t>::length(text.units);
    const double expected = referenceParse(text.units);

    double parsed = 1234.5;
    module().tcharToD()(text.units, &parsed);
    FUZZ_REQUIRE(sameBits(parsed, expected), "TCharToD gave %.17g, expected %.17g (%zu units)", parsed, expected, end);

    const double sentinel = 42.25;
    double normalized = sentinel;
    const tresult result = controller->lpVtbl->getParamValueByString(controller, id, text.units, &normalized);
    FUZZ_REQUIRE(std::memcmp(before, text.units, sizeof before) == 0, "getParamValueByString changed the text");
    const int slot = parameterSlot(id);
    if (slot < 0) {
        FUZZ_REQUIRE(result == kResultFalse && sameBits(normalized, sentinel),
                     "getParamValueByString for foreign ID %u: %d", id, result);
        return;
    }
    FUZZ_REQUIRE(result == kResultOk, "getParamValueByString answered %d", result);
    FUZZ_REQUIRE(normalized == normalized, "getParamValueByString gave NaN for %.17g", expected);
    const double unclamped = toNormalized(slot, expected);
    // A negative frequency has no normalized value: taken as the bottom of the
    // range; anything else is clamped into 0..1.
    const double mapped = unclamped != unclamped || unclamped <= 0 ? 0.0 : unclamped >= 1 ? 1.0 : unclamped;
    FUZZ_REQUIRE(sameBits(normalized, mapped), "getParamValueByString gave %.17g for %.17g, expected %.17g", normalized,
                 expected, mapped);
}

// A normalized value that often lands on plain values worth writing: the
// edges of the digit counts, halves of hundredths, very large numbers.
double valueFrom(Input& in, int slot)
{
    const uint8_t b = in.byte();
    if (b >= 0x60 || slot < 0)
        return normalizedValueFrom(in);
    static const double plains[] = {0.05,
                                    2.675,
                                    0.999,
                                    9.99,
                                    10.0,
                                    999.9999999999999,
                                    1000.0,
                                    19999.999999999996,
                                    -0.3999999999999986,
                                    0.005,
                                    1e15,
                                    1e22,
                                    1e23,
                                    123456789.125,
                                    -1e-300,
                                    1e100,
                                    9.999e99};  // times 1e23 or 1e24: the longest texts
    const double plain = in.pick(plains) * (b & 1 ? 1.0 : -1.0) * std::pow(10.0, static_cast<int8_t>(in.byte()) % 40);
    return slot == 0 ? toNormalized(0, std::fabs(plain)) : toNormalized(1, plain);
}

bool isNumber(const std::u16string& s)
{
    size_t i = s[0] == u'-' ? 1 : 0;
    const size_t digits = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    // (A leading zero is the documented text for some values past 1e22, whose
    // first place value the running product overshoots.)
    if (i == digits)
        return false;
    return s.size() == i + 3 && s[i] == u'.' && isDigit(s[i + 1]) && isDigit(s[i + 2]);
}

void writeText(IEditController* controller, Input& in)
{
    const ParamID id = parameterIdFrom(in);
    const int slot = parameterSlot(id);
    const double value = valueFrom(in, slot);
    Text text;
    for (size_t i = 0; i < textUnits; ++i)
        text.units[i] = junkUnit;
    const tresult result = controller->lpVtbl->getParamStringByValue(controller, id, value, text.units);
    if (slot < 0) {
        for (size_t i = 0; i < textUnits; ++i)
            FUZZ_REQUIRE(text.units[i] == junkUnit, "getParamStringByValue wrote for foreign ID %u", id);
        FUZZ_REQUIRE(result == kResultFalse, "getParamStringByValue for foreign ID %u: %d", id, result);
        return;
    }
    FUZZ_REQUIRE(result == kResultOk, "getParamStringByValue answered %d", result);
    size_t end = 0;
    while (end < textUnits && text.units[end] != 0)
        ++end;
    FUZZ_REQUIRE(end < textUnits, "no terminator within the 128 units for %.17g", value);
    for (size_t i = end + 1; i < textUnits; ++i)
        FUZZ_REQUIRE(text.units[i] == junkUnit, "unit %zu after the terminator was written", i);
    const std::u16string s(text.units, end);

    const double plain = toPlain(slot, value);
    const double controllerPlain = controller->lpVtbl->normalizedParamToPlain(controller, id, value);
    FUZZ_REQUIRE(sameBits(plain, controllerPlain) || (plain != plain && controllerPlain != controllerPlain),
                 "normalizedParamToPlain gave %.17g for %.17g, expected %.17g", controllerPlain, value, plain);
    std::string ascii(s.begin(), s.end());
    if (plain != plain) {
        FUZZ_REQUIRE(s == u"nan", "NaN written as \"%s\"", ascii.c_str());
        return;
    }
    // 128 units hold 124 integer digits, a point, two decimals and the
    // terminator; a minus sign takes one digit's place.
    const int maxDigits = plain < 0 ? 123 : 124;
    if (!isNumber(s)) {
        // Only what has too many digits for the text may be written otherwise.
        FUZZ_REQUIRE(integerDigits(plain) > maxDigits && s == (plain < 0 ? u"-inf" : u"inf"), "%.17g written as \"%s\"",
                     plain, ascii.c_str());
        return;
    }
    FUZZ_REQUIRE(integerDigits(plain) <= maxDigits, "%.17g written as \"%s\"", plain, ascii.c_str());
    FUZZ_REQUIRE((s[0] == u'-') == (plain < 0), "sign of %.17g written as \"%s\"", plain, ascii.c_str());
    const std::u16string documented = referenceFormat(plain);
    if (isNumber(documented))
        FUZZ_REQUIRE(s == documented, "%.17g written as \"%s\", not as documented", plain, ascii.c_str());
    const double back = referenceParse(text.units);
    const double shortfall = std::fabs(plain) - std::fabs(back);
    const double slack = 1e-9 + std::fabs(plain) * 1e-12;
    FUZZ_REQUIRE(shortfall >= -slack && shortfall <= 0.01 + slack, "%.17g written as \"%s\" reads back as %.17g", plain,
                 ascii.c_str(), back);
}

IEditController* controller()
{
    static IEditController* c = [] {
        IEditController* made = createController();
        made->lpVtbl->initialize(made, nullptr);
        return made;
    }();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    // The text operations touch no state: one controller serves every input.
    IEditController* c = controller();
    for (int op = 0; op < 16 && !in.empty(); ++op) {
        if (in.byte() & 1)
            writeText(c, in);
        else
            readText(c, in);
    }
    return 0;
}
