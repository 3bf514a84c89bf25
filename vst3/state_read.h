// Reads a whole host stream into memory.
#pragma once

#include "core/state_format.h"
#include "vst3/abi/stream.h"

// On success *data holds every byte of the stream (malloc'd, the caller frees
// it; null for an empty stream) and *length its size. On failure nothing is
// left allocated. A stream longer than stateReadMaxLength is refused before
// anything is allocated: no state of this plug-in comes near it, and a stream
// that claims gigabytes must not exhaust the host's memory.
bool stateRead(IBStream* stream, void** data, int64_t* length);

inline constexpr int64_t stateReadMaxLength = 1 << 20;

// The one reading of a saved state from a host stream, for the processor's
// setState and the controller's setComponentState alike: the whole stream,
// taken as the state format's rule (stateDecode) takes bytes. Fails, storing
// nothing, on a null or failing stream and wherever stateDecode fails.
bool stateReadValues(IBStream* stream, float (&plain)[parameterCount]);
