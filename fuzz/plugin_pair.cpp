/*
 * Brings a processor and a controller up in the order a host would, and takes them down again
 * while checking the reference counts. savedState reads the processor's values back through a
 * HostileStream, and the two free functions convert between such a state and its floats.
 */
#include "fuzz/plugin_pair.h"

#include <cstring>

#include "fuzz/fuzz_plugin.h"
#include "fuzz/hostile_stream.h"

namespace fuzz {

PluginPair::PluginPair(double sampleRate, bool inputBusActive, bool outputBusActive)
{
    FUnknown* context = silentContext();
    component = createProcessor();
    FUZZ_REQUIRE(component->lpVtbl->initialize(component, context) == kResultOk, "processor initialize");
    void* obj = nullptr;
    // A successful query adds a reference, so component and processor are two counted pointers to
    // one object.
    FUZZ_REQUIRE(component->lpVtbl->queryInterface(component, Steinberg_Vst_IAudioProcessor_iid.bytes, &obj) ==
                     kResultOk,
                 "no IAudioProcessor");
    processor = static_cast<IAudioProcessor*>(obj);
    SpeakerArrangement in = kMono, out = kMono;
    FUZZ_REQUIRE(processor->lpVtbl->setBusArrangements(processor, &in, 1, &out, 1) == kResultOk, "mono refused");
    component->lpVtbl->activateBus(component, kAudio, kInput, 0, inputBusActive);
    component->lpVtbl->activateBus(component, kAudio, kOutput, 0, outputBusActive);
    // Buses and setup are settled while the component is still inactive; setActive comes last.
    // Blocks may hold up to 4096 samples.
    ProcessSetup setup{kRealtime, kSample32, 4096, sampleRate};
    processor->lpVtbl->setupProcessing(processor, &setup);
    FUZZ_REQUIRE(component->lpVtbl->setActive(component, 1) == kResultOk, "setActive(true)");
    controller = createController();
    FUZZ_REQUIRE(controller->lpVtbl->initialize(controller, context) == kResultOk, "controller initialize");
}

PluginPair::~PluginPair()
{
    component->lpVtbl->setActive(component, 0);
    component->lpVtbl->terminate(component);
    // The order matters to the checks: this release leaves the reference held by component, and
    // the next one must reach 0.
    FUZZ_REQUIRE(processor->lpVtbl->release(processor) == 1, "release of IAudioProcessor");
    FUZZ_REQUIRE(component->lpVtbl->release(component) == 0, "the processor's last release");
    controller->lpVtbl->terminate(controller);
    FUZZ_REQUIRE(controller->lpVtbl->release(controller) == 0, "the controller's last release");
}

std::vector<uint8_t> PluginPair::savedState()
{
    // A default script succeeds everywhere, with no chunk limit and no count error, so the stream
    // holds just what getState wrote.
    HostileStream stream(StreamScript{}, {});
    const tresult result = component->lpVtbl->getState(component, &stream);
    FUZZ_REQUIRE(result == kResultOk && stream.bytes.size() == 8, "getState: %d with %zu bytes", result,
                 stream.bytes.size());
    float values[2];
    stateValues(stream.bytes, values);
    FUZZ_REQUIRE(cutoffRange.holds(values[0]) && gainRange.holds(values[1]), "saved state out of range: %g Hz, %g dB",
                 values[0], values[1]);
    return stream.bytes;
}

void stateValues(const std::vector<uint8_t>& bytes, float values[2])
{
    // Needs at least 8 bytes, which callers check first. Copying avoids reading floats from a byte
    // buffer that may not be aligned for them.
    std::memcpy(values, bytes.data(), 2 * sizeof(float));
}

std::vector<uint8_t> stateBytes(const float values[2])
{
    std::vector<uint8_t> bytes(8);
    // States are compared byte by byte, so 0.0 and -0.0 count as different and a model must keep
    // the sign of zero.
    std::memcpy(bytes.data(), values, 8);
    return bytes;
}

}  // namespace fuzz
