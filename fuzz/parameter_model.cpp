/*
 * Gives the fuzzers a reference for parameter lookup, mapping and clamping, computed straight from
 * parameterRows, and draws test IDs and values from fuzz input. A slot is an index into
 * parameterRows and is used unchecked, so rule out the -1 of parameterSlot before passing one on.
 */
#include "fuzz/parameter_model.h"

#include <cmath>
#include <limits>

#include "fuzz/fuzz_plugin.h"

namespace fuzz {
namespace {

constexpr bool noRowSnaps()
{
    for (const ParameterRow& row : parameterRows)
        if (row.flags & parameterSnapFlags)
            return false;
    return true;
}
static_assert(noRowSnaps(), "the fuzzers' model clamps only: a parameter that snaps needs its snapping here");

}  // namespace

int parameterSlot(ParamID id)
{
    const uint64_t position = parameterPositionOf(id);
    return position < parameterCount ? static_cast<int>(position) : -1;
}

ParamID parameterId(int slot)
{
    return parameterRows[slot].id;
}

double toPlain(int slot, double normalized)
{
    // On a logarithmic row normalized 0 gives exactly row.min, because exp(0) is 1. Nothing is
    // clamped here, so values outside 0..1 land outside the range.
    const ParameterRow& row = parameterRows[slot];
    if (row.scale == ParameterScale::logarithmic)
        return std::exp(normalized * row.mapK) * row.min;
    return normalized * (row.max - row.min) + row.min;
}

double toNormalized(int slot, double plain)
{
    const ParameterRow& row = parameterRows[slot];
    if (row.scale == ParameterScale::logarithmic)
        return std::log(plain / row.min) / row.mapK;
    return (plain - row.min) / (row.max - row.min);
}

double adjustedPlain(int slot, double plain)
{
    // Both comparisons are false for NaN, so it falls through to the last return.
    const ParameterRow& row = parameterRows[slot];
    if (row.min > plain)
        return row.min;
    if (row.max < plain)
        return row.max;
    return plain;
}

ParamID parameterIdFrom(Input& in)
{
    const uint8_t b = in.byte();
    // Multiplying before dividing spreads 0..223 evenly over the rows and keeps the index below
    // parameterCount: with two rows, 111 gives row 0 and 112 gives row 1.
    if (b < 0xE0)
        return parameterRows[b * parameterCount / 0xE0].id;
    return b < 0xF0 ? b & 0x0F : in.u32();
}

double normalizedValueFrom(Input& in)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    static const double special[] = {
        0.0,   1.0,    -0.0, 0.5, -1e-300, 1.0000000000000002, -inf, inf, std::numeric_limits<double>::quiet_NaN(),
        1e308, -1e308, 2.0};
    const uint8_t b = in.byte();
    // Dividing by 65535 makes both ends reachable: 0 gives 0.0 and 65535 gives exactly 1.0.
    if (b < 0x80)
        return in.u16() / 65535.0;
    if (b < 0xC0)
        return in.pick(special);
    if (b < 0xE0)
        return (static_cast<int16_t>(in.u16())) / 1024.0;  // -32..32
    return in.f64();
}

}  // namespace fuzz
