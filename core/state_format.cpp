/*
 * Converts a whole saved state to parameter values and back, four bytes per value, lowest byte
 * first whatever the machine's byte order.
 */
#include "core/state_format.h"

#include <bit>

static float floatAt(const uint8_t* bytes)
{
    uint32_t bits = 0;
    // For example, the bytes 00 00 80 3F give 0x3F800000, which is 1.0f.
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t{bytes[i]} << (8 * i);
    return std::bit_cast<float>(bits);
}

static void putFloat(float value, uint8_t* bytes)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool stateDecode(const void* bytes, size_t length, float (&plain)[parameterCount])
{
    if (length != stateSize)
        return false;
    // Values are collected here first, so that a NaN in a later slot leaves plain untouched.
    float read[parameterCount];
    for (uint64_t k = 0; k < parameterCount; ++k) {
        read[k] = floatAt(static_cast<const uint8_t*>(bytes) + 4 * k);
        // Only a NaN differs from itself; infinities go on to parameterAdjust.
        if (read[k] != read[k])
            return false;
    }
    // Stream position k holds the value of the parameter at position k.
    for (uint64_t k = 0; k < parameterCount; ++k)
        plain[k] = static_cast<float>(parameterAdjust(&parameterInData[k], read[k]));
    return true;
}

void stateEncode(const float (&plain)[parameterCount], void* bytes)
{
    for (uint64_t k = 0; k < parameterCount; ++k)
        putFloat(plain[k], static_cast<uint8_t*>(bytes) + 4 * k);
}
