// The parameter tables and their four operations, linked directly; the
// on/off and integer flags, which no parameter of the catalogue carries, on
// records made up for the purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "metadata/parameters.h"
#include "vst3/parameter_info.h"
#include "tests/support/exact_numbers.h"

namespace {

using test::glibcMath;
using test::inf;
using test::nan;
using test::sameBits;

// Found by identifier rather than by position, so the mapping and adjusting cases below keep their
// meaning if the rows are reordered.
const ParamData* cutoff = parameterRecordAt(parameterIndexById(0x6a566fcd));
const ParamData* gain = parameterRecordAt(parameterIndexById(0x686af6ff));

TEST(ParameterTables, LookupFindsEachIdAtItsPositionAndNothingElse)
{
    struct Case {
        ParamID id;
        uint64_t position;
    };
    // Besides the two real identifiers, the cases try both ends of the 32-bit range, the direct
    // neighbour below each identifier, and 1, which is a valid position but no identifier. A
    // lookup that matched the nearest entry or took positions for identifiers would fail here.
    const Case cases[] = {{0x6a566fcd, 0},
                          {0x686af6ff, 1},
                          {0, parameterNotFound},
                          {0xFFFFFFFF, parameterNotFound},
                          {0x6a566fcc, parameterNotFound},
                          {0x686af6fe, parameterNotFound},
                          {1, parameterNotFound}};
    for (const Case& k : cases)
        EXPECT_EQ(parameterIndexById(k.id), k.position) << std::hex << k.id;
    // Keeps the not-found result outside the valid positions, so a caller can tell a miss from a
    // row with a single bounds check.
    static_assert(parameterNotFound >= parameterCount);
}

// Each parameter drives the engine slot that the engine gives its meaning,
// by identity, wherever its row stands.
TEST(ParameterTables, EachIdDrivesItsEngineSlot)
{
    EXPECT_EQ(parameterRecordAt(parameterIndexById(0x6a566fcd))->index, size_t{engineParameterCutoff});
    EXPECT_EQ(parameterRecordAt(parameterIndexById(0x686af6ff))->index, size_t{engineParameterGain});
}

// The tables agree with each other: the record of each catalogue entry is the
// one its position names, its default is the advertised normalized default,
// and the logarithmic constant is the logarithm of the range.
TEST(ParameterTables, AgreeWithEachOther)
{
    for (uint64_t position = 0; position < parameterCount; ++position) {
        SCOPED_TRACE(position);
        const ParamData* record = parameterRecordAt(position);
        EXPECT_EQ(parameterInfoToDataIndex[position], position);
        // The advertised default is stored separately from the plain one, so changing either alone
        // fails here. Bits are compared only with the Linux C library; elsewhere the logarithm may
        // differ in its last bits, and the looser check allows four units in the last place.
        const double def = parameterPlainToNormalized(record, record->def);
        if (glibcMath)
            EXPECT_TRUE(sameBits(def, parameterInfo[position].defaultNormalizedValue)) << def;
        else
            EXPECT_DOUBLE_EQ(def, parameterInfo[position].defaultNormalizedValue);
        // For Cutoff the constant is log(20000 / 20), about 6.9078; a record without the
        // logarithmic flag must hold exactly 0.
        EXPECT_TRUE(
            sameBits(record->mapK, record->flags & paramFlagLogarithmic ? std::log(record->max / record->min) : 0));
        EXPECT_LE(record->min, record->def);
        EXPECT_LE(record->def, record->max);
    }
}

// Values outside the range pass straight through the mapping, so limiting them is left to
// parameterAdjust: a normalized Gain of 1.5 gives -20 + 1.5 * 40 = 40 dB, and 30 dB gives (30 +
// 20) / 40 = 1.25.
TEST(ParameterMapping, BothWaysWithoutClamping)
{
    enum Way { toPlain, toNormalized };
    struct Case {
        Way way;
        const ParamData* record;
        double in, out;
        bool libmBits = false;  // the Linux C library's last bits of exp or log
    };
    // Cutoff is logarithmic: 0.5 gives 20 * sqrt(1000), about 632.46 Hz, the geometric middle of
    // 20 and 20000. The round trip is not exact, since 1 gives 19999.999999999996 while 20000
    // gives exactly 1. A plain 0 or -1 has no finite logarithm and comes out as minus infinity or
    // NaN instead of being caught.
    const Case cases[] = {
        {toPlain, cutoff, 0, 20},
        {toPlain, cutoff, 0.5, 632.4555320336758, true},
        {toPlain, cutoff, 1, 19999.999999999996, true},
        {toPlain, cutoff, 0.5663233347786729, 999.9999999999999, true},
        {toPlain, cutoff, nan, nan},
        {toPlain, gain, 0.5, 0},
        {toPlain, gain, 0.4125, -3.5},
        {toPlain, gain, 0, -20},
        {toPlain, gain, 1, 20},
        {toPlain, gain, 1.5, 40},
        {toPlain, gain, -inf, -inf},
        {toNormalized, cutoff, 1000, 0.5663233347786729, true},
        {toNormalized, cutoff, 20, 0},
        {toNormalized, cutoff, 20000, 1},
        {toNormalized, cutoff, 0, -inf},
        {toNormalized, cutoff, -1, nan},
        {toNormalized, gain, -3.5, 0.4125},
        {toNormalized, gain, 0, 0.5},
        {toNormalized, gain, 30, 1.25},
        {toNormalized, gain, nan, nan},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.way == toPlain ? "toPlain " : "toNormalized ")
                                        << (k.record == cutoff ? "Cutoff " : "Gain ") << k.in);
        const double got =
            k.way == toPlain ? parameterNormalizedToPlain(k.record, k.in) : parameterPlainToNormalized(k.record, k.in);
        // The tolerance scales with the expected value, about 6e-10 at 632.46. Cases without
        // libmBits must match exactly with every C library.
        if (k.libmBits && !glibcMath)
            EXPECT_NEAR(got, k.out, 1e-12 * std::abs(k.out));
        else
            EXPECT_TRUE(sameBits(got, k.out)) << got;
    }
}

// Records in the catalogue's format with the bits that no parameter here uses.
constexpr ParamData onOff1{0, 0, 1, 0, paramFlagOnOff, 0};
constexpr ParamData onOff2{0, 0, 1, 0, paramFlagOnOffAlt, 0};
// The range reaches to both sides of zero, so rounding and clamping are tried with either sign.
constexpr ParamData integer{0, -10, 10, 0, paramFlagInteger, 0};
// The range leaves room for 3 and -3, so the clamp cannot hide which of the two flags was applied.
constexpr ParamData onOffInteger{0, -10, 10, 0, paramFlagOnOffAlt | paramFlagInteger, 0};
// Wider than 32 bits on both sides, so a value rounded to the edge of the 32-bit range shows up
// unclamped.
constexpr ParamData wideInteger{0, -3e9, 3e9, 0, paramFlagInteger, 0};

TEST(ParameterAdjust, SnapsThenClamps)
{
    struct Case {
        // Only a label for the failure message; data selects the record under test.
        const char* record;
        const ParamData* data;
        double in, out;
    };
    // On/off records switch on from 0.5 upwards and turn NaN into 0, whereas continuous and
    // integer records let NaN through. Integer halves round away from zero, 2.5 to 3 and -2.5 to
    // -3. Snapping comes before the limits: 10.5 becomes 11 and then 10.
    const Case cases[] = {
        {"Gain", gain, 25, 20},
        {"Gain", gain, -25, -20},
        {"Gain", gain, 3.7, 3.7},
        {"Gain", gain, nan, nan},
        {"Gain", gain, inf, 20},
        {"Gain", gain, -inf, -20},
        {"Cutoff", cutoff, 10, 20},
        {"Cutoff", cutoff, 30000, 20000},
        {"Cutoff", cutoff, 1000, 1000},
        {"Cutoff", cutoff, -inf, 20},

        {"bit 1", &onOff1, 0.5, 1},
        {"bit 1", &onOff1, 0.4999, 0},
        {"bit 1", &onOff1, nan, 0},
        {"bit 1", &onOff1, 7, 1},
        {"bit 1", &onOff1, -7, 0},
        {"bit 1", &onOff1, inf, 1},
        {"bit 2", &onOff2, 0.5, 1},
        {"bit 2", &onOff2, 0.4999, 0},
        {"bit 2", &onOff2, nan, 0},
        {"bit 2", &onOff2, 7, 1},

        {"bit 4", &integer, 2.5, 3},
        {"bit 4", &integer, -2.5, -3},
        {"bit 4", &integer, 2.49, 2},
        {"bit 4", &integer, -2.49, -2},
        {"bit 4", &integer, 9.6, 10},
        {"bit 4", &integer, 10.5, 10},  // 11, then clamped
        {"bit 4", &integer, -10.5, -10},
        {"bit 4", &integer, 0.4, 0},
        {"bit 4", &integer, 3e9, 10},  // outside 32 bits: left to the clamp
        {"bit 4", &integer, -3e9, -10},
        {"bit 4", &integer, inf, 10},
        {"bit 4", &integer, -inf, -10},
        {"bit 4", &integer, nan, nan},
        {"bit 4, wide", &wideInteger, 2147483646.6, 2147483647},
        {"bit 4, wide", &wideInteger, -2147483647.6, -2147483648.0},

        {"bits 2 and 4", &onOffInteger, 2.6, 1},  // on/off only: not 3
        {"bits 2 and 4", &onOffInteger, -2.6, 0},
        {"bits 2 and 4", &onOffInteger, 0.5, 1},
        {"bits 2 and 4", &onOffInteger, nan, 0},
    };
    for (const Case& k : cases) {
        const double got = parameterAdjust(k.data, k.in);
        // The comparison is by bits because an ordinary == would reject the NaN cases, NaN being
        // unequal to itself.
        EXPECT_TRUE(sameBits(got, k.out)) << k.record << ": " << k.in << " gives " << got << ", not " << k.out;
    }
}

}  // namespace
