// Reads a whole host stream into memory.
#pragma once

#include "metadata/parameters.h"
#include "vst3/abi/stream.h"

// On success *data holds every byte of the stream (malloc'd, the caller frees
// it; null for an empty stream) and *length its size. On failure nothing is
// left allocated. A stream longer than stateReadMaxLength is refused before
// anything is allocated: no state of this plug-in comes near it, and a stream
// that claims gigabytes must not exhaust the host's memory.
bool stateRead(IBStream* stream, void** data, int64_t* length);

inline constexpr int64_t stateReadMaxLength = 1 << 20;

// The state format: the plain values of the parameters in catalogue order,
// as little-endian 32-bit floats, nothing before or after.
inline constexpr int64_t stateSize = parameterCount * sizeof(float);

// The one reading of a saved state, for the processor's setState and the
// controller's setComponentState alike: exactly stateSize bytes, no NaN. On
// success plain[j] holds the value for parameterInData[j], adjusted and
// clamped to its range, in the processor's precision, so that the controller
// shows the values the audio uses. Fails, storing nothing, on a null or
// failing stream, on any other length and on a NaN.
bool stateReadValues(IBStream* stream, float (&plain)[parameterCount]);
