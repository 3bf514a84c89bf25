// Saved state from the worst host: setState and the controller's
// setComponentState with any bytes, delivered by a stream whose seek, tell
// and read answers and read sizes are fuzzed too; getState into a stream that
// writes short or lies about it; blocks processed in between so that the
// audio thread adopts what was loaded.
//
// Input, front to back, repeated: an operation byte (setState, setComponentState,
// getState, process), then for the stream operations its script (see
// StreamScript::from) and for the loads a length byte and the bytes.
//
// Beyond surviving, each call must answer exactly as the stream's behaviour
// dictates: the calls on the stream in the documented order, acceptance only
// of a stream read whole that holds one state layout's bytes without a NaN,
// by the processor and the controller alike (one rule, one reading), the
// loaded values clamped into their ranges, a refused load changing nothing,
// and a getState that reports success only when all its bytes were taken.
#include <cmath>
#include <cstring>

#include "core/state_format.h"
#include "fuzz/fuzz_plugin.h"
#include "fuzz/hostile_stream.h"
#include "fuzz/parameter_model.h"
#include "fuzz/plugin_pair.h"

using namespace fuzz;

namespace {

std::vector<uint8_t> contentFrom(Input& in)
{
    const uint8_t b = in.byte();
    size_t length = b < 0xF0 ? b % (stateSizeMax + 16) : in.u16();
    std::vector<uint8_t> bytes(length);
    bytes.resize(in.take(bytes.data(), length));
    return bytes;
}

void requireCalls(const HostileStream& stream, const std::vector<StreamCall>& expected, const char* what)
{
    if (stream.calls == expected)
        return;
    fprintf(stderr, "stream calls of %s:", what);
    for (const StreamCall& c : stream.calls)
        fprintf(stderr, " %d(%lld,%d)", c.kind, static_cast<long long>(c.first), c.second);
    fprintf(stderr, "\nexpected:");
    for (const StreamCall& c : expected)
        fprintf(stderr, " %d(%lld,%d)", c.kind, static_cast<long long>(c.first), c.second);
    fail("%s called the stream out of order", what);
}

// The one rule by which the processor and the controller take a state.
bool takesState(const ExpectedRead& expected)
{
    float values[parameterCount];
    return expected.ok && stateValues(expected.data, values);
}

// The values a taken state gives both: clamped, in the processor's precision.
void loadedValues(const ExpectedRead& expected, float (&values)[parameterCount])
{
    float loaded[parameterCount];
    stateValues(expected.data, loaded);
    for (uint64_t k = 0; k < parameterCount; ++k)
        values[k] = static_cast<float>(adjustedPlain(static_cast<int>(k), loaded[k]));
}

struct Model {
    float processor[parameterCount];  // the processor's plain values, by row position
    double controller[parameterCount];
    Model()
    {
        setDefaults(processor);
        setDefaults(controller);
    }
};

void loadProcessor(PluginPair& plugin, Model& model, Input& in)
{
    const StreamScript script = StreamScript::from(in);
    const std::vector<uint8_t> content = contentFrom(in);
    const ExpectedRead expected = expectedRead(script, content);
    HostileStream stream(script, content);
    const tresult result = plugin.component->lpVtbl->setState(plugin.component, &stream);
    requireCalls(stream, expected.calls, "setState");
    const bool accept = takesState(expected);
    FUZZ_REQUIRE(result == (accept ? kResultOk : kResultFalse), "setState answered %d, expected %s", result,
                 accept ? "kResultOk" : "kResultFalse");
    if (accept)
        loadedValues(expected, model.processor);
}

void loadController(PluginPair& plugin, Model& model, Input& in)
{
    const StreamScript script = StreamScript::from(in);
    const std::vector<uint8_t> content = contentFrom(in);
    const ExpectedRead expected = expectedRead(script, content);
    HostileStream stream(script, content);
    IEditController* c = plugin.controller;
    const tresult result = c->lpVtbl->setComponentState(c, &stream);
    requireCalls(stream, expected.calls, "setComponentState");
    const bool accept = takesState(expected);
    FUZZ_REQUIRE(result == (accept ? kResultOk : kResultFalse), "setComponentState answered %d, expected %s", result,
                 accept ? "kResultOk" : "kResultFalse");
    if (accept) {
        float values[parameterCount];
        loadedValues(expected, values);
        for (uint64_t k = 0; k < parameterCount; ++k)
            model.controller[k] = values[k];
    }
    for (int k = 0; k < static_cast<int>(parameterCount); ++k) {
        const ParamID id = parameterId(k);
        const double normalized = c->lpVtbl->getParamNormalized(c, id);
        const double expectedNormalized = toNormalized(k, model.controller[k]);
        FUZZ_REQUIRE(normalized >= 0.0 && normalized <= 1.0, "controller's normalized value %.17g", normalized);
        FUZZ_REQUIRE(normalized == expectedNormalized, "controller holds %.17g for %u, expected %.17g", normalized, id,
                     expectedNormalized);
    }
}

void save(PluginPair& plugin, const Model& model, Input& in)
{
    const StreamScript script = StreamScript::from(in);
    HostileStream stream(script, {});
    const tresult result = plugin.component->lpVtbl->getState(plugin.component, &stream);
    constexpr int64_t size = static_cast<int64_t>(stateSize);
    requireCalls(stream, {{StreamCall::write, size, 0}}, "getState");
    const int64_t moved = script.writeChunk > 0 && script.writeChunk < size ? script.writeChunk : size;
    const int32_t reported =
        static_cast<int32_t>(static_cast<uint32_t>(moved) + static_cast<uint32_t>(script.writeCountError));
    FUZZ_REQUIRE(result == (reported == size ? kResultOk : kResultFalse), "getState answered %d for %d bytes taken",
                 result, reported);
    const std::vector<uint8_t> expected = stateBytes(model.processor);
    FUZZ_REQUIRE(std::memcmp(stream.bytes.data(), expected.data(), stream.bytes.size()) == 0,
                 "getState wrote other values than it holds");
}

void processBlock(PluginPair& plugin, Input& in)
{
    float samples[64];
    const int32_t n = in.byte() % 65;
    for (int32_t i = 0; i < n; ++i)
        samples[i] = static_cast<int8_t>(in.byte()) / 128.0f;
    float* channel = samples;
    AudioBusBuffers input{1, 0, {&channel}}, output{1, 0, {&channel}};
    ProcessData data{};
    data.numSamples = n;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    const tresult result = plugin.processor->lpVtbl->process(plugin.processor, &data);
    FUZZ_REQUIRE(result == kResultOk, "process answered %d", result);
    for (int32_t i = 0; i < n; ++i)
        FUZZ_REQUIRE(std::isfinite(samples[i]), "sample %d is %g after a load", i, samples[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    PluginPair plugin;
    Model model;
    for (int op = 0; op < 16 && !in.empty(); ++op) {
        switch (in.byte() % 4) {
        case 0:
            loadProcessor(plugin, model, in);
            break;
        case 1:
            loadController(plugin, model, in);
            break;
        case 2:
            save(plugin, model, in);
            break;
        default:
            processBlock(plugin, in);
            break;
        }
        const std::vector<uint8_t> saved = plugin.savedState();
        FUZZ_REQUIRE(saved == stateBytes(model.processor), "the processor holds other values than it was given");
    }
    return 0;
}
