// Audio from the worst host: process with any parameter-change lists (any
// IDs, point counts, offsets and values, NaN and infinities included), any
// block size and bus layout, samples of any size (now and then NaN, an
// infinity or one that overflows the filter), at common and odd sample rates,
// on a thread that enters with any denormal mode.
//
// Input, front to back: a sample-rate byte (a common rate, or a double), a
// bus-activation byte, a floating-point-mode byte, optionally a state to load
// first, a block count; then per block its size, its parameter changes (see
// HostileChanges::fill) and its layout and samples (see HostileBlock).
//
// Beyond surviving: process answers kResultOk; the engine's output is finite
// for every block whose samples lie within finiteInputBound, whatever earlier
// blocks held (a bad sample spoils only its own block); the silence path writes
// zeros; nothing else is written, inputs included, and a negative block size
// writes nothing; the thread's floating-point mode is given back; and the
// saved state holds exactly the values that the documented handling of the
// changes leaves, inside their ranges.
#include <cstring>

#include "fuzz/fuzz_plugin.h"
#include "fuzz/hostile_block.h"
#include "fuzz/hostile_changes.h"
#include "fuzz/hostile_stream.h"
#include "fuzz/parameter_model.h"
#include "fuzz/plugin_pair.h"

using namespace fuzz;

namespace {

double sampleRateFrom(Input& in)
{
    static const double common[] = {44100,  48000,  88200, 96000, 176400, 192000, 352800, 384000,
                                    705600, 768000, 8000,  11025, 16000,  22050,  32000,  1};
    const uint8_t b = in.byte();
    return b < 0xC0 ? common[b % 16] : in.f64();
}

int32_t blockSizeFrom(Input& in)
{
    const uint8_t b = in.byte();
    if (b < 0x80)
        return b % 65;
    if (b < 0xE0)
        return in.u16() % 2049;
    if (b < 0xF0)
        return 0;
    return b < 0xF8 ? -1 - (in.u16() & 0x7FFF) : in.i32() | INT32_MIN;
}

uint32_t modeFrom(Input& in, uint32_t base)
{
    constexpr uint32_t ftz = 0x8000, daz = 0x40;
    const uint8_t b = in.byte();
    return (base & ~(ftz | daz)) | (b & 1 ? ftz : 0) | (b & 2 ? daz : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    const double rate = sampleRateFrom(in);
    const uint8_t buses = in.byte();
    const bool inputActive = buses < 0xE0 || (buses & 1);
    const bool outputActive = buses < 0xE0 || (buses & 2);
    const uint32_t hostMode = floatingPointMode();
    const uint32_t mode = modeFrom(in, hostMode);
    PluginPair plugin(rate, inputActive, outputActive);
    const bool processing = inputActive && outputActive;

    float values[parameterCount];
    setDefaults(values);
    if (in.byte() >= 0xC0) {
        float loaded[parameterCount];
        bool accept = true;
        for (float& value : loaded) {
            value = in.f32();
            accept = accept && value == value;
        }
        HostileStream stream(StreamScript{}, stateBytes(loaded));
        FUZZ_REQUIRE(plugin.component->lpVtbl->setState(plugin.component, &stream) ==
                         (accept ? kResultOk : kResultFalse),
                     "setState of %s", valuesText(loaded).c_str());
        for (uint64_t k = 0; accept && k < parameterCount; ++k)
            values[k] = static_cast<float>(adjustedPlain(static_cast<int>(k), loaded[k]));
    }

    const int blocks = in.byte() % 12 + 1;
    for (int b = 0; b < blocks && !in.empty(); ++b) {
        const int32_t numSamples = blockSizeFrom(in);
        HostileChanges changes;
        const bool noChanges = in.byte() >= 0xF0;
        if (!noChanges)
            changes.fill(in, numSamples);
        HostileBlock block(in, numSamples, true);
        block.data.inputParameterChanges = noChanges ? nullptr : &changes;
        const bool bounded = block.maxAbsInput <= finiteInputBound;

        setFloatingPointMode(mode);
        const tresult result = plugin.processor->lpVtbl->process(plugin.processor, &block.data);
        const uint32_t after = floatingPointMode();
        setFloatingPointMode(hostMode);
        FUZZ_REQUIRE(after == mode, "process left MXCSR %#x, entered with %#x", after, mode);
        FUZZ_REQUIRE(result == kResultOk, "process answered %d", result);

        const bool engineRan = processing && numSamples >= 0 && block.engineInput() && block.engineOutput();
        block.check(engineRan, bounded);
        if (!noChanges) {
            applyChanges(changes, true, values);
            applyChanges(changes, false, values);
        }
        float held[parameterCount];
        stateValues(plugin.savedState(), held);
        FUZZ_REQUIRE(std::memcmp(held, values, sizeof held) == 0, "after block %d the processor holds %s, expected %s",
                     b, valuesText(held).c_str(), valuesText(values).c_str());
    }
    return 0;
}
