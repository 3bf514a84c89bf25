/*
 * Turns a saved state into parameter values by row position, and back. Decoding picks a layout
 * from the first bytes, demands its exact length, and reads into a local array, so the caller's
 * values change only once the whole state is accepted. Encoding writes the last layout in the
 * table.
 */
#include "core/state_format.h"

static uint32_t wordAt(const uint8_t* bytes)
{
    // Assembled byte by byte, lowest first, so the result does not depend on the machine's byte
    // order: 58 53 F1 7F gives 0x7FF15358.
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t{bytes[i]} << (8 * i);
    return bits;
}

static void putWord(uint32_t bits, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The layout these bytes are in, by their first bytes alone, or null for an
// unknown version.
static const StateLayout* layoutOf(const uint8_t* bytes, size_t length)
{
    // Anything without the tag counts as version 1, even fewer than four bytes; the length check
    // in stateDecode then refuses what does not fit.
    uint32_t version = 1;
    if (length >= sizeof(uint32_t) && wordAt(bytes) == stateTag) {
        if (length < stateTagSize)
            return nullptr;
        version = wordAt(bytes + sizeof(uint32_t));
        if (version == 1)
            return nullptr;  // version 1 is never tagged
    }
    for (const StateLayout& layout : stateLayouts)
        if (layout.version == version)
            return &layout;
    return nullptr;
}

bool stateDecode(const void* data, size_t length, float (&plain)[parameterCount])
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    const StateLayout* layout = layoutOf(bytes, length);
    if (!layout || length != stateSizeOf(*layout))
        return false;
    // Counted from the end, which skips a tag if there is one: 8 - 2 * 4 = 0 for version 1.
    const uint8_t* values = bytes + (length - layout->savedCount * sizeof(float));
    float read[parameterCount];
    // Defaults go in first, so a row the layout does not save keeps its own.
    for (uint64_t row = 0; row < parameterCount; ++row)
        read[row] = static_cast<float>(parameterRecordAt(row)->def);
    for (size_t slot = 0; slot < layout->savedCount; ++slot) {
        const float value = std::bit_cast<float>(wordAt(values + sizeof(float) * slot));
        if (value != value)
            return false;
        // Slots follow the stream and rows the parameter table; looking the position up by
        // identity lets the table be reordered without changing saved bytes.
        read[parameterPositionOf(layout->saved[slot])] = value;
    }
    for (uint64_t row = 0; row < parameterCount; ++row)
        plain[row] = static_cast<float>(parameterAdjust(parameterRecordAt(row), read[row]));
    return true;
}

void stateEncode(const float (&plain)[parameterCount], void* data)
{
    auto* bytes = static_cast<uint8_t*>(data);
    // Version 1 starts directly with its values, so only later layouts get the tag and version in
    // front.
    if (stateWrittenLayout.version != 1) {
        putWord(stateTag, bytes);
        putWord(stateWrittenLayout.version, bytes + sizeof(uint32_t));
        bytes += stateTagSize;
    }
    for (size_t slot = 0; slot < stateWrittenLayout.savedCount; ++slot)
        putWord(std::bit_cast<uint32_t>(plain[parameterPositionOf(stateWrittenLayout.saved[slot])]),
                bytes + sizeof(float) * slot);
}
