// The parameter mapping as hosts are promised it, written out independently of
// the module's code from the rows' data: which slot (row position) an ID
// names, normalized to plain and back, and the clamp that every stored value
// passes. The fuzzers hold the module to it.
#pragma once

#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "vst3/abi/types.h"

namespace fuzz {

// The row position of the ID, -1 for an ID that names no parameter.
int parameterSlot(ParamID id);
ParamID parameterId(int slot);

double toPlain(int slot, double normalized);
double toNormalized(int slot, double plain);
// Clamped to the range; NaN passes unchanged.
double adjustedPlain(int slot, double plain);

// A parameter ID as a hostile host might send one: mostly a parameter's,
// also small numbers and any 32-bit value.
ParamID parameterIdFrom(Input& in);

// A normalized value as a host might send one: mostly inside 0..1, also the
// ends, just outside, huge, infinite, NaN, or any bit pattern at all.
double normalizedValueFrom(Input& in);

}  // namespace fuzz
