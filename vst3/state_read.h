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

// Reads a saved state's values from a whole stream. Fails, storing nothing,
// on a null or failing stream, on a NaN, and on a length other than
// stateSize, or, when longer streams are accepted, on one shorter than it.
enum class StateLength { exact, atLeast };
bool stateReadValues(IBStream* stream, StateLength rule, float (&values)[parameterCount]);
