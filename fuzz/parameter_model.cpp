/*
 * Computes the Cutoff and Gain mapping that the module is compared with, and draws hostile IDs and
 * values for it. Cutoff is exponential and Gain linear. Neither conversion clamps, so a caller
 * that needs a storable value passes the result of toPlain through adjustedPlain.
 */
#include "fuzz/parameter_model.h"

#include <cmath>
#include <limits>

#include "fuzz/fuzz_plugin.h"

namespace fuzz {
namespace {

// Fixed here, not derived from cutoffRange, so a change of that range needs a new constant.
constexpr double cutoffMapK = 6.907755278982137;  // ln(20000 / 20)

// Any slot but 0 counts as Gain, so callers must filter out the -1 of parameterSlot first.
const Range& rangeOf(int slot)
{
    return slot == 0 ? cutoffRange : gainRange;
}

}  // namespace

int parameterSlot(ParamID id)
{
    return id == cutoffId ? 0 : id == gainId ? 1 : -1;
}

ParamID parameterId(int slot)
{
    return slot == 0 ? cutoffId : gainId;
}

double toPlain(int slot, double normalized)
{
    if (slot == 0)
        return std::exp(normalized * cutoffMapK) * cutoffRange.min;
    return normalized * (gainRange.max - gainRange.min) + gainRange.min;
}

double toNormalized(int slot, double plain)
{
    // The state fuzzer compares this result with the controller's by ==, so even a reordering that
    // only changes the last bit can fail it.
    if (slot == 0)
        return std::log(plain / cutoffRange.min) / cutoffMapK;
    return (plain - gainRange.min) / (gainRange.max - gainRange.min);
}

double adjustedPlain(int slot, double plain)
{
    const Range& r = rangeOf(slot);
    if (r.min > plain)
        return r.min;
    if (r.max < plain)
        return r.max;
    return plain;
}

ParamID parameterIdFrom(Input& in)
{
    const uint8_t b = in.byte();
    if (b < 0x70)
        return cutoffId;
    if (b < 0xE0)
        return gainId;
    return b < 0xF0 ? b & 0x0F : in.u32();
}

double normalizedValueFrom(Input& in)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    static const double special[] = {
        0.0,   1.0,    -0.0, 0.5, -1e-300, 1.0000000000000002, -inf, inf, std::numeric_limits<double>::quiet_NaN(),
        1e308, -1e308, 2.0};
    const uint8_t b = in.byte();
    // Dividing by 65535 makes both 0 and 1 reachable exactly.
    if (b < 0x80)
        return in.u16() / 65535.0;
    if (b < 0xC0)
        return in.pick(special);
    if (b < 0xE0)
        return (static_cast<int16_t>(in.u16())) / 1024.0;  // -32..32
    return in.f64();
}

}  // namespace fuzz
