// The saved state of every format: which bytes are a state, and how they
// become parameter values and back. Streams are the format's business; this
// rule sees a buffer that holds the whole state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/parameters.h"

// The state layout that hosts keep in their saved projects: the plain values
// of these parameters, named by identity and in stream order, as
// little-endian 32-bit floats, nothing before or after. Rows may move in the
// parameter table; the saved bytes stay where they are.
inline constexpr ParameterId stateLayout[] = {dataCutoffParameterId, dataGainParameterId};
inline constexpr size_t stateLayoutCount = sizeof stateLayout / sizeof stateLayout[0];
inline constexpr size_t stateSize = stateLayoutCount * sizeof(float);
static_assert(stateSize == 8, "the saved state is 8 bytes: Cutoff and Gain as two 32-bit floats");

// Every row is saved, and saved once. A row added to (or taken from) the
// parameter table stops the build here rather than change the saved format.
static_assert(parameterCount == stateLayoutCount,
              "the parameter rows no longer match the 8-byte state layout (core/state_format.h) that saved "
              "projects hold: a new row needs a new state layout, and with it a reading of the old 8-byte "
              "saves that gives the new parameter its default; the layout must not change silently");

// The row position of each stream slot, checked to name each row once.
struct StateSlots {
    uint64_t row[stateLayoutCount];
};
inline constexpr StateSlots stateSlots = [] {
    StateSlots slots{};
    for (size_t slot = 0; slot < stateLayoutCount; ++slot)
        slots.row[slot] = parameterPositionOf(stateLayout[slot]);
    return slots;
}();
constexpr bool stateSlotsNameEachRowOnce()
{
    bool seen[parameterCount] = {};
    for (uint64_t row : stateSlots.row) {
        if (row >= parameterCount || seen[row])
            return false;
        seen[row] = true;
    }
    return true;
}
static_assert(stateSlotsNameEachRowOnce(), "each id of stateLayout must name a parameter row, and no row twice");

// The one reading of a saved state, for every load a format offers (the VST 3
// processor's and controller's alike): exactly stateSize bytes, no NaN. On
// success plain[k] holds the value for the row at position k, adjusted and
// clamped to its range, in the audio thread's precision, so that an editor
// shows the values the audio uses. Fails, storing nothing, on any other
// length and on a NaN.
bool stateDecode(const void* bytes, size_t length, float (&plain)[parameterCount]);

// The bytes of a save, from the values by row position: writes stateSize bytes.
void stateEncode(const float (&plain)[parameterCount], void* bytes);
