// The saved state of every format: which bytes are a state, and how they
// become parameter values and back. Streams are the format's business; this
// rule sees a buffer that holds the whole state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/parameters.h"

// The state format: the plain values of the parameters in row order, as
// little-endian 32-bit floats, nothing before or after.
inline constexpr size_t stateSize = parameterCount * sizeof(float);

// The one reading of a saved state, for every load a format offers (the VST 3
// processor's and controller's alike): exactly stateSize bytes, no NaN. On
// success plain[k] holds the value for the row at position k, adjusted and
// clamped to its range, in the audio thread's precision, so that an editor
// shows the values the audio uses. Fails, storing nothing, on any other
// length and on a NaN.
bool stateDecode(const void* bytes, size_t length, float (&plain)[parameterCount]);

// The bytes of a save: writes stateSize bytes.
void stateEncode(const float (&plain)[parameterCount], void* bytes);
