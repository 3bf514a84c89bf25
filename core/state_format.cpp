#include "core/state_format.h"

#include <bit>

static float floatAt(const uint8_t* bytes)
{
    uint32_t bits = 0;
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
    float read[stateLayoutCount];
    for (size_t slot = 0; slot < stateLayoutCount; ++slot) {
        read[slot] = floatAt(static_cast<const uint8_t*>(bytes) + 4 * slot);
        if (read[slot] != read[slot])
            return false;
    }
    for (size_t slot = 0; slot < stateLayoutCount; ++slot) {
        const uint64_t row = stateSlots.row[slot];
        plain[row] = static_cast<float>(parameterAdjust(&parameterInData[row], read[slot]));
    }
    return true;
}

void stateEncode(const float (&plain)[parameterCount], void* bytes)
{
    for (size_t slot = 0; slot < stateLayoutCount; ++slot)
        putFloat(plain[stateSlots.row[slot]], static_cast<uint8_t*>(bytes) + 4 * slot);
}
