// Parameter values as text and typed text as values, compared exactly: the
// texts unit for unit, the numbers bit for bit.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "tests/controller/controller_fixture.h"
#include "tests/core/parameter_text_cases.h"

namespace ctl {
namespace {

enum class Way {
    show,  // getParamStringByValue(id, number) gives text
    read,  // getParamValueByString(id, text) gives number
};

struct TextCase {
    Way way;
    ParamID id;
    double number;
    std::string text;
    bool libmBits = false;  // hangs on the last bits of the Linux C library's exp or log
};

const std::string manyNines(400, '9');

const TextCase textCases[] = {
    {Way::show, gain, 0.4125, "-3.50"},
    {Way::show, gain, 0.5, "0.00"},
    {Way::show, gain, 0, "-20.00"},
    {Way::show, gain, 1, "20.00"},
    {Way::show, gain, 0.49, "-0.39"},  // -0.3999999999999986 keeps its sign
    {Way::show, gain, 0.75, "10.00"},
    {Way::show, gain, 1.5, "40.00"},  // unclamped
    {Way::show, cutoff, 0, "20.00"},
    {Way::show, cutoff, 0.5, "632.45"},
    {Way::show, cutoff, cutoffDefault, "999.99", true},  // 999.9999999999999
    {Way::show, cutoff, 1, "19999.99", true},            // 19999.999999999996
    {Way::show, cutoff, -1000, "0.00"},                  // exp underflows to 0
    {Way::show, gain, nan, "nan"},
    {Way::show, cutoff, nan, "nan"},
    {Way::show, gain, inf, "inf"},
    {Way::show, gain, -inf, "-inf"},
    {Way::show, cutoff, 1000, "inf"},  // exp overflows
    {Way::show, gain, 1e200, "inf"},   // far more digits than fit
    {Way::show, gain, -1e200, "-inf"},
    {Way::show, gain, -2.5e122, "-inf"},  // 124 integer digits and a minus sign
    {Way::show, gain, 2.6e122, "inf"},    // 125 integer digits

    {Way::read, gain, 0.4125, "-3.5"},
    {Way::read, gain, 0.4125, "-3.50"},
    {Way::read, gain, 0.5, "abc"},
    {Way::read, gain, 1, "50"},  // clamped: 1.75 unclamped
    {Way::read, gain, 0.5, ""},
    {Way::read, gain, 0.5, "-"},
    {Way::read, gain, 0.5, "-0"},
    {Way::read, gain, 0.5, "+5"},
    {Way::read, gain, 0.525, "1,5"},
    {Way::read, gain, 0.525, "1e3"},
    {Way::read, gain, 0, "-50"},
    {Way::read, gain, 0.5125, ".5"},
    {Way::read, gain, 0.625, "5."},
    {Way::read, gain, (20 + 0.30000000000000004) / 40, "0.3"},
    {Way::read, gain, 1, manyNines},
    {Way::read, cutoff, cutoffDefault, "1000", true},
    {Way::read, cutoff, cutoffDefault, "1000 Hz", true},
    {Way::read, cutoff, 0, "20"},
    {Way::read, cutoff, 1, "20000"},
    {Way::read, cutoff, 0, "0"},  // clamped: minus infinity unclamped
    {Way::read, cutoff, 0, "-0"},
    {Way::read, cutoff, 0, "abc"},
    {Way::read, cutoff, 0, "5"},
    {Way::read, cutoff, 0, "-5"},  // a negative number has no normalized value: the bottom
    {Way::read, cutoff, 0, "-" + manyNines},
    {Way::read, cutoff, 1, manyNines},
    {Way::read, cutoff, 1, "30000"},
};

std::u16string units(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

class ParameterText : public ControllerTest { };

TEST_F(ParameterText, TextCases)
{
    for (const TextCase& k : textCases) {
        SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(k.way) << ", id " << std::hex << k.id << std::dec
                                        << ", " << k.number << ", \"" << k.text.substr(0, 20) << "\"");
        if (k.libmBits && !glibcMath)
            continue;
        switch (k.way) {
        case Way::show:
            EXPECT_EQ(show(k.id, k.number), k.text);
            break;
        case Way::read: {
            const double got = read(k.id, k.text);
            EXPECT_TRUE(sameBits(got, k.number)) << got;
            break;
        }
        }
    }
}

// The exported parser reads each typed text's UTF-16 form to the bits the
// core's reader gives its 8-bit form.
TEST_F(ParameterText, TheExportedParserReadsAsTheCoreDoes)
{
    // The parser is exported on Linux and macOS only.
    host::Module::TCharToDFunction parse = test::module().tcharToD();
#if defined(_WIN32)
    EXPECT_EQ(parse, nullptr);
    GTEST_SKIP() << "TCharToD is not exported on Windows";
#else
    ASSERT_NE(parse, nullptr);
#endif
    for (const text_cases::TypedNumber& k : text_cases::typedNumbers()) {
        std::u16string text = units(k.text);
        double got = -12345;
        parse(text.data(), &got);
        EXPECT_TRUE(sameBits(got, k.number)) << "\"" << k.text.substr(0, 20) << "\" gave " << got;
    }
}

// A unit beyond ASCII ends the number, whatever its low byte: U+0131 ends in
// the byte of '1', U+012E in that of '.', U+FF11 is a full-width one.
TEST_F(ParameterText, UnitsBeyondAsciiEndTheNumber)
{
    struct Case {
        std::u16string text;
        double plain;  // Gain, in dB
    };
    const Case cases[] = {
        {u"5\u0131", 5}, {u"1\u012E5", 1}, {u"\uFF11", 0}, {u"-\u0132", -0.0}, {u"2.\u0135", 2},
    };
    host::Module::TCharToDFunction parse = test::module().tcharToD();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plain);
        std::u16string text = k.text;
        double normalized = -12345;
        ASSERT_EQ(c->lpVtbl->getParamValueByString(c, gain, text.data(), &normalized), kResultOk);
        EXPECT_TRUE(sameBits(normalized, (k.plain + 20) / 40)) << normalized;
        if (parse) {
            double got = -12345;
            parse(text.data(), &got);
            EXPECT_TRUE(sameBits(got, k.plain)) << got;
        }
    }
}

TEST_F(ParameterText, ForeignIdsLeaveTheOutputAlone)
{
    for (ParamID id : {ParamID{0}, ParamID{0xFFFFFFFF}, gain ^ 0x100}) {
        String128 text;
        host::toString128("keep", text);
        EXPECT_EQ(c->lpVtbl->getParamStringByValue(c, id, 0.5, text), kResultFalse);
        EXPECT_EQ(host::toUtf8(text), "keep");

        std::u16string typed = units("5");
        double value = 0.25;
        EXPECT_EQ(c->lpVtbl->getParamValueByString(c, id, typed.data(), &value), kResultFalse);
        EXPECT_TRUE(sameBits(value, 0.25));
    }
}

// A String128 with guards after it, filled with a marker unit.
struct GuardedText {
    String128 text;
    TChar guard[16];
    GuardedText()
    {
        for (TChar& unit : text)
            unit = u'x';
        for (TChar& unit : guard)
            unit = u'g';
    }
    bool guardsIntact() const
    {
        for (TChar unit : guard)
            if (unit != u'g')
                return false;
        return true;
    }
};

TEST_F(ParameterText, TextEndsAtItsTerminatorAndStaysInItsBuffer)
{
    struct Case {
        ParamID id;
        double normalized;
        size_t length;  // units before the terminator
    };
    const Case cases[] = {
        {gain, 0.5, 4},         // "0.00"
        {gain, nan, 3},         // "nan"
        {gain, -inf, 4},        // "-inf"
        {gain, -2.5e121, 127},  // a minus sign and 123 integer digits: all 128 units
        {gain, 2.5e121, 126},   // the same without the sign
        {gain, -2.5e122, 4},    // one digit more: "-inf"
        {gain, 2.4e122, 127},   // 124 integer digits without a sign: all 128 units
        {gain, 2.6e122, 3},     // 125: "inf"
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.normalized);
        GuardedText buffer;
        ASSERT_EQ(c->lpVtbl->getParamStringByValue(c, k.id, k.normalized, buffer.text), kResultOk);
        EXPECT_TRUE(buffer.guardsIntact());
        const std::string text = host::toUtf8(buffer.text);
        ASSERT_EQ(text.size(), k.length);
        for (size_t i = k.length + 1; i < 128; ++i)
            EXPECT_EQ(buffer.text[i], u'x') << "unit " << i << " after the terminator";
        if (k.length > 100) {  // the long numbers: a sign, digits, a point, two digits
            const size_t start = text[0] == '-' ? 1 : 0;
            EXPECT_EQ(text.find_first_not_of("0123456789", start), k.length - 3) << text;
            EXPECT_EQ(text[k.length - 3], '.');
        }
    }
}

// Hundredths of a two-decimal text, and whether it has a minus sign.
struct Hundredths {
    bool negative;
    long long magnitude;
};

Hundredths hundredthsOf(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0);
    const size_t point = digits.find('.');
    EXPECT_EQ(point, digits.size() - 3) << text;
    digits.erase(point, 1);
    return {negative, std::atoll(digits.c_str())};
}

// Text to value to text, across each parameter's range. The decimals are
// truncated after floating-point arithmetic, so a value read back from its
// text may land a little nearer zero than the text and show one hundredth
// less; it never moves further, nor away from zero, nor beyond 0.01 plain units.
TEST_F(ParameterText, TextReadBackShowsTheSameValueWithinOneHundredth)
{
    for (const ParameterRow& row : parameterRows) {
        const ParamID id = row.id;
        for (int step = 0; step <= 2000; ++step) {
            const double n = step / 2000.0;
            const std::string first = show(id, n);
            const double back = read(id, first);
            const std::string second = show(id, back);
            SCOPED_TRACE(testing::Message()
                         << std::hex << id << std::dec << " " << n << ": " << first << " -> " << second);
            const Hundredths a = hundredthsOf(first), b = hundredthsOf(second);
            EXPECT_TRUE(a.negative == b.negative || b.magnitude == 0);  // "-0.00" may read back as 0
            EXPECT_TRUE(b.magnitude == a.magnitude || b.magnitude == a.magnitude - 1);
            EXPECT_LE(std::abs(toPlain(id, back) - toPlain(id, n)), 0.01 + 1e-9);
        }
    }
}

}  // namespace
}  // namespace ctl
