// The params extension as a host's generic editor reads it: the two
// parameters' infos, and texts that read back as they are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/clap/clap_module.h"

namespace claptest {
namespace {

// The text a host's editor shows for the plain value of a row.
std::string shown(Session& s, clap_id id, double plain)
{
    // A refused conversion becomes a text that matches no expected row, so the comparison in the
    // caller fails with a readable message instead of reading an empty optional.
    return s.instance->valueToText(id, eventValue(id, plain)).value_or("(refused)");
}

// The text with two decimals of a number of hundredths.
std::string hundredthsText(int64_t hundredths)
{
    char text[32];
    // The sign is written apart from the digits because integer division drops it for values
    // between -1 and 0: -50 hundredths gives a whole part of 0, and the text has to be "-0.50".
    // Likewise -1563 becomes "-", 15 and 63, and 0 gets no sign.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(hundredths) / 100),
                  static_cast<long long>(std::llabs(hundredths) % 100));
    return text;
}

TEST(ClapParams, TwoAutomatableParametersWithTheVst3BuildsRanges)
{
    Session s;
    ASSERT_EQ(s.instance->paramCount(), parameterCount);
    // An info is asked for by position and a value by id, so the id is turned into its position
    // first.
    const auto cutoff = s.instance->paramInfo(static_cast<uint32_t>(parameterPositionOf(cutoffId))),
               gain = s.instance->paramInfo(static_cast<uint32_t>(parameterPositionOf(gainId)));
    // Stops the test here, since the lines below dereference both optionals.
    ASSERT_TRUE(cutoff && gain);
    EXPECT_EQ(cutoff->id, cutoffId);
    EXPECT_STREQ(cutoff->name, "Cutoff");
    EXPECT_STREQ(cutoff->module, "");
    EXPECT_EQ(cutoff->flags & CLAP_PARAM_IS_AUTOMATABLE, CLAP_PARAM_IS_AUTOMATABLE);
    EXPECT_EQ(cutoff->flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_HIDDEN), 0u);
    // Cutoff moves as its position on the logarithmic scale, as in the VST 3 build.
    EXPECT_EQ(cutoff->min_value, 0.0);
    EXPECT_EQ(cutoff->max_value, 1.0);
    EXPECT_EQ(cutoff->default_value, parameterRows[parameterPositionOf(cutoffId)].defNormalized);
    EXPECT_EQ(gain->id, gainId);
    EXPECT_STREQ(gain->name, "Gain");
    EXPECT_EQ(gain->flags & CLAP_PARAM_IS_AUTOMATABLE, CLAP_PARAM_IS_AUTOMATABLE);
    EXPECT_EQ(gain->min_value, -20.0);
    EXPECT_EQ(gain->max_value, 20.0);
    EXPECT_EQ(gain->default_value, 0.0);
    // The count itself is the first position past the end, and the largest uint32_t is the far end
    // of the same rule. The last check below asks by an id that belongs to neither parameter.
    EXPECT_FALSE(s.instance->paramInfo(static_cast<uint32_t>(parameterCount)));
    EXPECT_FALSE(s.instance->paramInfo(0xFFFFFFFF));
    EXPECT_EQ(s.instance->paramValue(cutoffId), cutoff->default_value);
    EXPECT_EQ(s.instance->paramValue(gainId), 0.0);
    EXPECT_FALSE(s.instance->paramValue(0x12345678));
}

TEST(ClapParams, TextsShowThePlainValueToTheNearestHundredth)
{
    Session s;
    // The plain value goes through eventValue inside shown, so a cutoff row also covers the way
    // from Hz to its position. Rows worth keeping: -0.004 rounds to zero and has to lose its sign,
    // 0.999 carries into the whole part, and 632.4555320336759 is the square root of 20 * 20000,
    // the middle of the logarithmic scale.
    const struct {
        clap_id id;
        double plain;
        const char* text;
    } cases[] = {
        {gainId, -15.6315, "-15.63"},
        {gainId, -3.5, "-3.50"},
        {gainId, 0, "0.00"},
        {gainId, -0.004, "0.00"},
        {gainId, -0.006, "-0.01"},
        {gainId, 1e-9, "0.00"},
        {gainId, 2.675, "2.67"},  // the double below 2.675, though 2.675 * 100 rounds to 267.5
        {gainId, 0.125, "0.13"},  // a tie, away from zero
        {gainId, 0.999, "1.00"},
        {gainId, 20, "20.00"},
        {gainId, -20, "-20.00"},
        {cutoffId, 20, "20.00"},
        {cutoffId, 20000, "20000.00"},
        {cutoffId, 1000, "1000.00"},
        {cutoffId, 632.4555320336759, "632.46"},
        {cutoffId, 12345.678, "12345.68"},
        {cutoffId, 55.5, "55.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.plain);
        EXPECT_EQ(shown(s, c.id, c.plain), c.text);
    }
    // The default position, 999.9999999999999 Hz, and the ends of the scale.
    EXPECT_EQ(s.instance->valueToText(cutoffId, parameterRows[0].defNormalized), "1000.00");
    // The ends have to show exactly, without an error from the logarithmic mapping such as "19.99"
    // or "20000.01".
    EXPECT_EQ(s.instance->valueToText(cutoffId, 0.0), "20.00");
    EXPECT_EQ(s.instance->valueToText(cutoffId, 1.0), "20000.00");
    // Outside the range and beyond numbers, as a host may ask.
    EXPECT_EQ(s.instance->valueToText(gainId, 1e300), "inf");
    EXPECT_EQ(s.instance->valueToText(gainId, std::nan("")), "nan");
    // Showing a value does not clamp it: this one keeps its size far below the minimum of -20.
    // Reading a text does clamp, as the next test checks, so the two directions differ outside the
    // range.
    EXPECT_EQ(s.instance->valueToText(gainId, -123456.789), "-123456.79");
    EXPECT_FALSE(s.instance->valueToText(0x12345678, 1));
}

TEST(ClapParams, TypedTextsReadWithAThousandsSignUnitsAndSpaces)
{
    Session s;
    // The thousands sign multiplies before the range is applied, so "0.01k" is 10 dB on the gain
    // and "2.5k" is 2500 Hz. A number outside the range is taken and clamped, not refused: "99999"
    // gives 20000 and "-5" gives 20 for the cutoff. Units match in either case, with or without a
    // space before them.
    const struct {
        clap_id id;
        const char* text;
        double plain;  // after clamping
    } cases[] = {
        {cutoffId, "1k", 1000},
        {cutoffId, "2.5k", 2500},
        {cutoffId, "2.5 kHz", 2500},
        {cutoffId, "2.5KHZ", 2500},
        {cutoffId, " 440 hz ", 440},
        {cutoffId, "440Hz", 440},
        {cutoffId, "1000", 1000},
        {cutoffId, "20000.00", 20000},
        {cutoffId, "99999", 20000},
        {cutoffId, "5", 20},
        {cutoffId, "-5", 20},
        {cutoffId, "0", 20},
        {gainId, "-6 dB", -6},
        {gainId, "-6dB", -6},
        {gainId, "+6 DB", 6},
        {gainId, "\t-3.5 ", -3.5},
        {gainId, "50", 20},
        {gainId, "-25", -20},
        {gainId, ".5", 0.5},
        {gainId, "-.5", -0.5},
        {gainId, "5.", 5},
        {gainId, "0.3", 0.3},
        {gainId, "-15.63", -15.63},
        {gainId, "0.01k", 10},
        {gainId, "1.23456789012345678901234", 1.2345678901234568},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = s.instance->textToValue(c.id, c.text);
        ASSERT_TRUE(value);
        // Compared exactly, so the text has to read to the same double as the literal in the row
        // and then take the same conversion as an event's value. The text with 23 decimals holds
        // the reader to correct rounding beyond what a double can store.
        EXPECT_EQ(*value, eventValue(c.id, c.plain));
    }
}

TEST(ClapParams, TextsThatAreNoNumberOrCarryMoreAreRefused)
{
    Session s;
    // "1e3", "0x10", "nan" and "inf" are forms that strtod accepts, so a reader that simply hands
    // the text to it fails here. "5 5", "5x" and "5 kk" begin with a good number and are refused
    // for what follows it.
    for (const char* text :
         {"", " ", "abc", "-", "+", ".", "k", "Hz", "--5", "5 5", "1,5", "1e3", "5x", "5 kk", "0x10", "nan", "inf"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(s.instance->textToValue(gainId, text));
        EXPECT_FALSE(s.instance->textToValue(cutoffId, text));
    }
    // The number is fine here and the unit is what refuses the text: "-6 dB" reads for the gain
    // and "440 hz" for the cutoff, but not the other way round.
    EXPECT_FALSE(s.instance->textToValue(gainId, "5 Hz")) << "another parameter's unit";
    EXPECT_FALSE(s.instance->textToValue(cutoffId, "5 dB"));
    EXPECT_FALSE(s.instance->textToValue(0x12345678, "5"));
}

// Every text with two decimals in either range reads to a value that shows
// as the same text, so a user who types back what is shown gets it again.
TEST(ClapParams, EveryTextOfBothRangesReadsBackToItself)
{
    Session s;
    for (clap_id id : {gainId, cutoffId}) {
        const ParameterRow& row = parameterRows[parameterIndexById(id)];
        int64_t differ = 0, texts = 0;
        std::string first;
        // Counting whole hundredths keeps a rounding error from building up over the steps, as
        // adding 0.01 would. For the gain h runs from -2000 to 2000, which makes 4001 texts.
        for (int64_t h = std::llround(row.min * 100); h <= std::llround(row.max * 100); ++h, ++texts) {
            const std::string text = hundredthsText(h);
            const auto value = s.instance->textToValue(id, text);
            // A text that is refused leaves this empty, and an empty optional compares unequal to
            // the text, so it counts as a difference too.
            const auto back = value ? s.instance->valueToText(id, *value) : std::nullopt;
            // The counter moves only on a mismatch, and just the first is kept. One assertion per
            // text would flood the log when the rounding is off across the range.
            if (back != text && differ++ == 0)
                first = text + " shows as " + back.value_or("(refused)");
        }
        EXPECT_EQ(differ, 0) << texts << " texts of " << row.title << ", first: " << first;
    }
}

// The validator's round trip: value, text, value, text, the texts equal.
TEST(ClapParams, AnyValueShowsAsTheTextOfWhatItsTextReads)
{
    Session s;
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(27);
    for (clap_id id : {gainId, cutoffId}) {
        const auto info = s.instance->paramInfo(static_cast<uint32_t>(parameterIndexById(id)));
        ASSERT_TRUE(info);
        std::uniform_real_distribution<double> anywhere(info->min_value, info->max_value);
        for (int i = 0; i < 20000; ++i) {
            // The first three turns take both ends and the default, because a uniform distribution
            // leaves out its upper end and would hardly hit the others.
            const double value =
                i < 3 ? std::array{info->min_value, info->max_value, info->default_value}[i] : anywhere(random);
            const auto text = s.instance->valueToText(id, value);
            ASSERT_TRUE(text);
            const auto read = s.instance->textToValue(id, *text);
            ASSERT_TRUE(read) << *text;
            // Rounding to hundredths can carry a value up to the end of the range, as 19.999 dB
            // shows "20.00", and what is read back may not go past it.
            ASSERT_GE(*read, info->min_value);
            ASSERT_LE(*read, info->max_value);
            // The texts are compared and not the values: 3.14159 dB shows "3.14" and reads back as
            // 3.14, another value with the same text.
            ASSERT_EQ(s.instance->valueToText(id, *read), text) << "value " << value;
        }
    }
}

TEST(ClapParams, ATextStaysWithinTheCapacityAndIsTerminated)
{
    Session s;
    const std::string full = *s.instance->valueToText(cutoffId, 1.0);  // "20000.00"
    // The full text has 8 characters, so the capacities run from 0 to 10: no room at all, too
    // little, exactly enough with the terminator at 9, and one to spare.
    for (uint32_t capacity = 0; capacity <= full.size() + 2; ++capacity) {
        SCOPED_TRACE(capacity);
        char buffer[64];
        // A letter that does not occur in the text marks each byte, so a write past the capacity
        // shows up below.
        std::memset(buffer, 'g', sizeof buffer);
        const clap_plugin* p = s.instance->plugin;
        const bool written = s.instance->params->value_to_text(p, cutoffId, 1.0, buffer, capacity);
        for (size_t i = capacity; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 'g') << "written past the capacity at " << i;
        // With too little room the call may either refuse or cut the text. If it reports success,
        // the terminator has to lie inside the capacity and the characters before it have to begin
        // the full text.
        if (written) {
            ASSERT_NE(std::memchr(buffer, '\0', capacity), nullptr);
            EXPECT_EQ(full.compare(0, std::strlen(buffer), buffer), 0) << "a prefix of the text";
        }
        // From 9 on, 8 characters and the terminator fit, and refusing or cutting is no longer
        // allowed.
        if (capacity > full.size()) {
            EXPECT_TRUE(written);
            EXPECT_EQ(std::string(buffer), full);
        }
    }
}

}  // namespace
}  // namespace claptest
