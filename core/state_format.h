// The saved state of every format: which bytes are a state, and how they
// become parameter values and back. Streams are the format's business; this
// rule sees a buffer that holds the whole state.
//
// Layouts (docs/state.md). Version 1 is the layout that hosts keep in their
// saved projects: the plain values of Cutoff and Gain as little-endian 32-bit
// floats, 8 bytes, nothing before or after. Every later layout starts with
// the 4 bytes of stateTag and its version as a little-endian 32-bit number,
// then its values as version 1 has them. Read as version 1's first float,
// the tag is a NaN, which no state of version 1 holds (its reader refuses
// one), so the first four bytes tell the two apart, never the length. A
// tagged version that this reader does not know is refused, whatever its
// length.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "metadata/parameters.h"

struct StateLayout {
    uint32_t version;          // 1: untagged; later layouts are tagged
    const ParameterId* saved;  // the parameters saved, by identity, in stream order
    size_t savedCount;
};

inline constexpr uint32_t stateTag = 0x7FF15358;  // the bytes 'X' 'S' F1 7F: a quiet NaN as a float
static_assert(std::bit_cast<float>(stateTag) != std::bit_cast<float>(stateTag),
              "the tag must be a NaN as a float, so that no state of version 1 can start with it");
inline constexpr size_t stateTagSize = 2 * sizeof(uint32_t);  // the tag and the version

inline constexpr ParameterId stateVersion1Saved[] = {dataCutoffParameterId, dataGainParameterId};

// Oldest first; the last is the one written. Rows may move in the parameter
// table; the saved bytes stay where they are.
inline constexpr StateLayout stateLayouts[] = {
    {1, stateVersion1Saved, sizeof stateVersion1Saved / sizeof stateVersion1Saved[0]},
};
inline constexpr size_t stateLayoutCount = sizeof stateLayouts / sizeof stateLayouts[0];
inline constexpr const StateLayout& stateWrittenLayout = stateLayouts[stateLayoutCount - 1];

constexpr size_t stateSizeOf(const StateLayout& layout)
{
    return (layout.version == 1 ? 0 : stateTagSize) + layout.savedCount * sizeof(float);
}

// The size of what a save writes, and the longest state any layout has: a
// reader that reads into a buffer of its own needs stateSizeMax (and one
// byte more to see that the stream ends there).
inline constexpr size_t stateSize = stateSizeOf(stateWrittenLayout);
inline constexpr size_t stateSizeMax = [] {
    size_t longest = 0;
    for (const StateLayout& layout : stateLayouts)
        longest = stateSizeOf(layout) > longest ? stateSizeOf(layout) : longest;
    return longest;
}();
static_assert(stateSizeOf(stateLayouts[0]) == 8, "version 1 is the 8-byte layout that hosts hold: Cutoff and Gain");

// Each layout's versions rise, each names parameter rows and no row twice,
// and the written one saves every row: a row added to the parameter table
// stops the build here until a new layout saves it.
constexpr bool stateLayoutsAreSound()
{
    uint32_t previous = 0;
    for (const StateLayout& layout : stateLayouts) {
        if (layout.version <= previous)
            return false;
        previous = layout.version;
        bool seen[parameterCount] = {};
        for (size_t slot = 0; slot < layout.savedCount; ++slot) {
            const uint64_t row = parameterPositionOf(layout.saved[slot]);
            if (row >= parameterCount || seen[row])
                return false;
            seen[row] = true;
        }
    }
    return true;
}
static_assert(stateLayoutsAreSound(), "each state layout must name parameter rows, each once, in rising versions");
static_assert(stateWrittenLayout.savedCount == parameterCount,
              "the written state layout (core/state_format.h) no longer saves every parameter row: a new row "
              "needs a new layout, tagged with the next version, that saves it; the older layouts stay readable "
              "and give it its default");

// The one reading of a saved state, for every load a format offers (the VST 3
// processor's and controller's alike): a layout told apart by its first
// bytes, exactly its length, no NaN. On success plain[k] holds the value for
// the row at position k, adjusted and clamped to its range (its default
// where the layout does not save it), in the audio thread's precision, so
// that an editor shows the values the audio uses. Fails, storing nothing, on
// any other length, an unknown version and a NaN.
bool stateDecode(const void* bytes, size_t length, float (&plain)[parameterCount]);

// The bytes of a save, in the written layout, from the values by row
// position: writes stateSize bytes.
void stateEncode(const float (&plain)[parameterCount], void* bytes);
