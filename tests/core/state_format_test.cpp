// The state format in the core, linked directly: which byte sequences are a
// state, the values they give, and the bytes that values give back.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "core/state_format.h"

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

// All three have every exponent bit set. A zero fraction makes an infinity, the top fraction bit a
// quiet NaN, and a nonzero fraction without that bit a signalling NaN. OR-ing in 0x80000000 sets
// the sign.
constexpr uint32_t infBits = 0x7F800000, quietNanBits = 0x7FC00000, signallingNanBits = 0x7F800001;

// Expected values are kept as bits because a float comparison would take -0.0 for 0.0 and so miss
// a clamp that drops the sign of a zero gain.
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
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // No decoding case expects -1 in either place, so a value left unwritten shows up, and a
        // refused state can be seen to have stored nothing.
        float plain[parameterCount] = {-1.0f, -1.0f};
        // A wrong verdict ends the test here, since the branch below would then check the wrong
        // expectations.
        ASSERT_EQ(stateDecode(k.bytes.data(), k.bytes.size(), plain), k.decodes);
        if (k.decodes) {
            EXPECT_EQ(bitsOf(plain[0]), k.cutoffBits);
            EXPECT_EQ(bitsOf(plain[1]), k.gainBits);
        } else {
            EXPECT_EQ(bitsOf(plain[0]), bitsOf(-1.0f)) << "a refused state stores nothing";
            EXPECT_EQ(bitsOf(plain[1]), bitsOf(-1.0f));
        }
    }
}

TEST(StateFormat, EncodesTheValuesAsLittleEndianFloatsAndReadsThemBack)
{
    const float values[parameterCount] = {500.0f, 6.0f};
    // The extra byte holds a marker that shows whether encoding writes past stateSize.
    uint8_t bytes[stateSize + 1];
    bytes[stateSize] = 0xAB;
    stateEncode(values, bytes);
    EXPECT_EQ(Bytes(bytes, bytes + stateSize), (Bytes{0x00, 0x00, 0xFA, 0x43, 0x00, 0x00, 0xC0, 0x40}));
    EXPECT_EQ(bytes[stateSize], 0xAB) << "nothing after the state";

    // 0x41A00001 is the next float above 20.0f, which is 0x41A00000. It lies just inside the
    // range, so it must come back with its last bit intact rather than clamped or rounded to 20.
    const float odd[parameterCount] = {std::bit_cast<float>(0x41A00001u), -0.0f};  // 20 Hz and a bit, -0 dB
    stateEncode(odd, bytes);
    float back[parameterCount];
    ASSERT_TRUE(stateDecode(bytes, stateSize, back));
    EXPECT_EQ(bitsOf(back[0]), bitsOf(odd[0]));
    EXPECT_EQ(bitsOf(back[1]), bitsOf(odd[1]));
}

}  // namespace
