// The text of values in the core, linked directly: the written text of plain
// values byte for byte, typed text read bit for bit, and the editor's rule
// between normalized values and text that every format gives and takes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "core/parameter_text.h"
#include "tests/core/parameter_text_cases.h"
#include "tests/support/exact_numbers.h"

namespace {

using test::inf;
using test::nan;
using test::sameBits;

std::string written(double plain)
{
    char text[parameterTextCapacity];
    parameterTextWrite(plain, text);
    return text;
}

TEST(ParameterTextCore, WritesTwoTruncatedDecimals)
{
    struct Case {
        double plain;
        const char* text;
    };
    const Case cases[] = {
        {0.999, "0.99"},
        {9.99, "9.99"},
        {10, "10.00"},
        {0.05, "0.04"},
        {2.675, "2.67"},
        {1000, "1000.00"},
        {999.9999999999999, "999.99"},
        {20000, "20000.00"},
        {19999.999999999996, "19999.99"},
        {-0.3999999999999986, "-0.39"},
        {1, "1.00"},
        {0, "0.00"},
        {-0.0, "0.00"},  // negative zero is not negative
        {-1e-300, "-0.00"},
        {123456789.125, "123456789.12"},
        {2e24, "2000000000000000000000000.00"},  // place values from p x 0.1, not p / 10
        {std::numeric_limits<double>::max(), "inf"},
        {-std::numeric_limits<double>::max(), "-inf"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "nan"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(written(k.plain), k.text) << k.plain;
}

// The text and its terminator fill the capacity at most; the bytes after the
// terminator are never written.
TEST(ParameterTextCore, TextEndsInsideItsCapacityAndLeavesTheRestAlone)
{
    struct Case {
        double plain;
        size_t length;  // bytes before the terminator
    };
    const Case cases[] = {
        {-2.5e121, 126},                  // a minus sign and 122 integer digits
        {-9.9e122, 127},                  // a minus sign and 123 integer digits: all 128 bytes
        {-2.5e123, 4},                    // one digit more: "-inf"
        {2.4e122, 126},  {9.9e123, 127},  // 124 integer digits without a sign: all 128 bytes
        {2.6e124, 3},                     // 125: "inf"
        {5, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plain);
        struct {
            char text[parameterTextCapacity];
            char guard[16];
        } buffer;
        std::memset(&buffer, 'x', sizeof buffer);
        parameterTextWrite(k.plain, buffer.text);
        ASSERT_EQ(std::strlen(buffer.text), k.length);
        for (size_t i = k.length + 1; i < sizeof buffer; ++i)
            EXPECT_EQ(reinterpret_cast<const char*>(&buffer)[i], 'x') << "byte " << i;
    }
}

TEST(ParameterTextCore, ReadsTypedNumbers)
{
    for (const text_cases::TypedNumber& k : text_cases::typedNumbers()) {
        const double got = parameterTextRead(k.text.c_str());
        EXPECT_TRUE(sameBits(got, k.number)) << "\"" << k.text.substr(0, 20) << "\" gave " << got;
    }
}

// UTF-8 beyond ASCII ends a number as any other byte does; nothing past the
// byte that ends it is read.
TEST(ParameterTextCore, ReadingStopsAtTheFirstByteThatDoesNotFit)
{
    EXPECT_TRUE(sameBits(parameterTextRead("5\xC2\xB5s"), 5));        // "5µs"
    EXPECT_TRUE(sameBits(parameterTextRead("-\xEF\xBC\x91"), -0.0));  // "-" and a full-width one
    ParameterTextReader reader;
    const char text[] = "12.5 dB";
    size_t taken = 0;
    while (reader.take(text[taken]))
        ++taken;
    EXPECT_EQ(taken, 4u);
    EXPECT_TRUE(sameBits(reader.value(), 12.5));
}

// What a generic editor shows and takes, exactly as the VST 3 controller does:
// no clamp either way, NaN shown as "nan", never answered as a value.
TEST(ParameterTextCore, TheEditorsRuleBetweenNormalizedValuesAndText)
{
    const ParamData* cutoff = parameterRecordAt(parameterIndexById(dataCutoffParameterId));
    const ParamData* gain = parameterRecordAt(parameterIndexById(dataGainParameterId));
    char text[parameterTextCapacity];
    parameterTextOfNormalized(gain, 0.4125, text);
    EXPECT_STREQ(text, "-3.50");
    parameterTextOfNormalized(gain, 1.5, text);
    EXPECT_STREQ(text, "40.00");
    parameterTextOfNormalized(cutoff, 0.5, text);
    EXPECT_STREQ(text, "632.45");
    parameterTextOfNormalized(cutoff, nan, text);
    EXPECT_STREQ(text, "nan");

    EXPECT_TRUE(sameBits(parameterNormalizedOfText(gain, "-3.5"), 0.4125));
    EXPECT_TRUE(sameBits(parameterNormalizedOfText(gain, "50"), 1.75));
    EXPECT_TRUE(sameBits(parameterNormalizedOfText(cutoff, "20"), 0));
    EXPECT_TRUE(sameBits(parameterNormalizedOfText(cutoff, "0"), -inf));
    EXPECT_TRUE(sameBits(parameterNormalizedOfText(cutoff, "-5"), 0)) << "a negative cutoff is the bottom";
    EXPECT_TRUE(sameBits(parameterNormalizedOfNumber(cutoff, nan), 0));
}

}  // namespace
