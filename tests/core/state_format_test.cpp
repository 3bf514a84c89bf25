// The state format in the core, linked directly: which byte sequences are a
// state, the values they give, and the bytes that values give back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/state_format.h"
#include "metadata/parameters.h"
#include "tests/support/parameter_values.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each word goes out lowest byte first by shifting, so the result doesn't depend on the host's
// byte order: bitsOf(500.0f) is 0x43FA0000 and becomes 00 00 FA 43. The tail adds loose bytes for
// lengths that are not a multiple of four.
Bytes bytesOfBits(std::vector<uint32_t> words, Bytes tail = {})
{
    Bytes bytes;
    for (uint32_t bits : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

uint32_t bitsOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// Row positions of the two parameters, by the ids hosts know: a state's
// values land by identity, wherever the rows stand in the table.
const uint64_t cutoffRow = parameterIndexById(0x6a566fcd);
const uint64_t gainRow = parameterIndexById(0x686af6ff);

constexpr uint32_t infBits = 0x7F800000, quietNanBits = 0x7FC00000, signallingNanBits = 0x7F800001;
constexpr uint32_t tagBits = 0x7FF15358;  // 'X' 'S' F1 7F, the start of every layout after the first

TEST(StateFormat, DecodesExactlyEightBytesWithoutNanAndClampsToTheRanges)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool decodes;
        uint32_t cutoffBits = 0, gainBits = 0;  // when it decodes
    };
    const Case cases[] = {
        {"the committed fixture, 500 Hz and 6 dB",
         {0x00, 0x00, 0xFA, 0x43, 0x00, 0x00, 0xC0, 0x40},
         true,
         bitsOf(500.0f),
         bitsOf(6.0f)},
        {"the ends of the ranges", bytesOfBits({bitsOf(20.0f), bitsOf(20.0f)}), true, bitsOf(20.0f), bitsOf(20.0f)},
        {"infinities clamp", bytesOfBits({infBits, infBits | 0x80000000}), true, bitsOf(20000.0f), bitsOf(-20.0f)},
        {"out of range clamps", bytesOfBits({bitsOf(1.0f), bitsOf(25.0f)}), true, bitsOf(20.0f), bitsOf(20.0f)},
        {"negative zero gain stays", bytesOfBits({bitsOf(1000.0f), 0x80000000}), true, bitsOf(1000.0f), 0x80000000},
        {"no bytes", {}, false},
        {"seven bytes", {0x00, 0x00, 0xFA, 0x43, 0x00, 0x00, 0xC0}, false},
        {"nine bytes", bytesOfBits({bitsOf(500.0f), bitsOf(6.0f)}, {0x00}), false},
        {"twelve bytes", bytesOfBits({bitsOf(500.0f), bitsOf(6.0f), 0}), false},
        {"a quiet NaN cutoff", bytesOfBits({quietNanBits, bitsOf(6.0f)}), false},
        {"a signalling NaN gain", bytesOfBits({bitsOf(500.0f), signallingNanBits}), false},
        {"a negative NaN gain", bytesOfBits({bitsOf(500.0f), quietNanBits | 0x80000000}), false},
        // A later layout starts with the tag and its version; one this reader
        // does not know is refused whatever its length, never read as the
        // 8-byte layout.
        {"the tag alone", bytesOfBits({tagBits}), false},
        {"the tag and a version in 8 bytes", bytesOfBits({tagBits, 2}), false},
        {"version 2 with two values", bytesOfBits({tagBits, 2, bitsOf(500.0f), bitsOf(6.0f)}), false},
        {"a far version with three values", bytesOfBits({tagBits, 0xFFFFFFFF, 0, 0, 0}), false},
        {"version 1 is never tagged", bytesOfBits({tagBits, 1, bitsOf(500.0f), bitsOf(6.0f)}), false},
        {"the tag and three bytes of a version", bytesOfBits({tagBits}, {0x02, 0x00, 0x00}), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::Values plain = test::Values::fill(-1.0f);
        ASSERT_EQ(stateDecode(k.bytes.data(), k.bytes.size(), plain.asArray()), k.decodes);
        if (k.decodes) {
            EXPECT_EQ(bitsOf(plain[cutoffRow]), k.cutoffBits);
            EXPECT_EQ(bitsOf(plain[gainRow]), k.gainBits);
        } else {
            EXPECT_EQ(plain, test::Values::fill(-1.0f)) << "a refused state stores nothing";
        }
    }
}

// The layout hosts have saved with: version 1, Cutoff's id, then Gain's,
// 8 bytes. The tag that starts later layouts cannot start it: as its first
// float it is a NaN.
TEST(StateFormat, TheLayoutIsCutoffThenGainAndTheTagCannotStartIt)
{
    const StateLayout& first = stateLayouts[0];
    EXPECT_EQ(first.version, 1u);
    ASSERT_EQ(first.savedCount, 2u);
    EXPECT_EQ(first.saved[0], 0x6a566fcdu);
    EXPECT_EQ(first.saved[1], 0x686af6ffu);
    EXPECT_EQ(stateSizeOf(first), 8u);
    EXPECT_EQ(stateTag, tagBits);
    EXPECT_TRUE(std::isnan(std::bit_cast<float>(tagBits)));
    EXPECT_GE(stateSizeMax, stateSize);
}

TEST(StateFormat, EncodesTheValuesAsLittleEndianFloatsAndReadsThemBack)
{
    const test::Values values = test::defaultsWith(dataCutoffParameterId, 500.0f).with(dataGainParameterId, 6.0f);
    uint8_t bytes[stateSize + 1];
    bytes[stateSize] = 0xAB;
    stateEncode(values.asArray(), bytes);
    EXPECT_EQ(Bytes(bytes, bytes + stateSize), (Bytes{0x00, 0x00, 0xFA, 0x43, 0x00, 0x00, 0xC0, 0x40}));
    EXPECT_EQ(bytes[stateSize], 0xAB) << "nothing after the state";

    // Bits that a careless encoding would lose, in each saved value.
    test::Values odd = test::Values::defaults();
    odd[cutoffRow] = std::bit_cast<float>(0x41A00001u);  // 20 Hz and a bit
    odd[gainRow] = -0.0f;
    stateEncode(odd.asArray(), bytes);
    test::Values back = test::Values::fill(-1.0f);
    ASSERT_TRUE(stateDecode(bytes, stateSize, back.asArray()));
    for (uint64_t row = 0; row < parameterCount; ++row)
        EXPECT_EQ(bitsOf(back[row]), bitsOf(odd[row])) << parameterRows[row].title;
}

}  // namespace
