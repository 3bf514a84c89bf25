/*
 * Takes a processor and a controller through a host's lifecycle and converts between state bytes
 * and parameter values. The constructor leaves the processor active, and the destructor
 * deactivates and terminates it before checking its reference counts. savedState captures what
 * getState writes and has stateValues decode it, while stateBytes builds the bytes to compare
 * against. Both conversions walk a layout in its saved order but index values by row position, so
 * the two orders may differ.
 */
#include "fuzz/plugin_pair.h"

#include <cstring>

#include "core/state_format.h"
#include "fuzz/fuzz_plugin.h"
#include "fuzz/hostile_stream.h"

namespace fuzz {

PluginPair::PluginPair(double sampleRate, bool inputBusActive, bool outputBusActive)
{
    FUnknown* context = silentContext();
    component = createProcessor();
    FUZZ_REQUIRE(component->lpVtbl->initialize(component, context) == kResultOk, "processor initialize");
    void* obj = nullptr;
    // A successful query adds a reference of its own, which the destructor has to release
    // separately from the one that createProcessor gave.
    FUZZ_REQUIRE(component->lpVtbl->queryInterface(component, Steinberg_Vst_IAudioProcessor_iid.bytes, &obj) ==
                     kResultOk,
                 "no IAudioProcessor");
    processor = static_cast<IAudioProcessor*>(obj);
    SpeakerArrangement in = kMono, out = kMono;
    FUZZ_REQUIRE(processor->lpVtbl->setBusArrangements(processor, &in, 1, &out, 1) == kResultOk, "mono refused");
    component->lpVtbl->activateBus(component, kAudio, kInput, 0, inputBusActive);
    component->lpVtbl->activateBus(component, kAudio, kOutput, 0, outputBusActive);
    // VST3 wants the setup, including the largest block size of 4096 samples, made while the
    // component is inactive, so this precedes setActive.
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
    // release returns the references left: 1 is the one still held through component, and the next
    // release must reach 0. A reference leaked during the run makes one of these checks fail.
    FUZZ_REQUIRE(processor->lpVtbl->release(processor) == 1, "release of IAudioProcessor");
    FUZZ_REQUIRE(component->lpVtbl->release(component) == 0, "the processor's last release");
    controller->lpVtbl->terminate(controller);
    FUZZ_REQUIRE(controller->lpVtbl->release(controller) == 0, "the controller's last release");
}

std::vector<uint8_t> PluginPair::savedState()
{
    // A default script answers kResultOk and neither shortens writes nor alters their counts.
    HostileStream stream(StreamScript{}, {});
    const tresult result = component->lpVtbl->getState(component, &stream);
    FUZZ_REQUIRE(result == kResultOk && stream.bytes.size() == stateSize, "getState: %d with %zu bytes", result,
                 stream.bytes.size());
    float values[parameterCount];
    FUZZ_REQUIRE(stateValues(stream.bytes, values) && allInRange(values), "saved state out of range: %s",
                 valuesText(values).c_str());
    return stream.bytes;
}

namespace {

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);  // every platform built is little-endian
    return word;
}

}  // namespace

bool stateValues(const std::vector<uint8_t>& bytes, float (&values)[parameterCount])
{
    const bool tagged = bytes.size() >= 4 && wordAt(bytes, 0) == stateTag;
    // Bytes without the tag count as version 1. Tagged bytes too short for a whole header get 0,
    // so the version word is never read past the end.
    const uint32_t version = !tagged ? 1 : bytes.size() >= stateTagSize ? wordAt(bytes, 4) : 0;
    for (const StateLayout& layout : stateLayouts) {
        // Version 1 must come untagged and every other version tagged: bytes with the tag that
        // claim version 1 match no layout and are refused.
        if (layout.version != version || tagged != (version != 1))
            continue;
        const size_t header = tagged ? stateTagSize : 0;
        if (bytes.size() != header + layout.savedCount * sizeof(float))
            return false;
        // Decoding goes into a local array, so a NaN found halfway leaves the caller's values
        // untouched. The defaults cover rows that this layout does not save.
        float read[parameterCount];
        setDefaults(read);
        for (size_t slot = 0; slot < layout.savedCount; ++slot) {
            std::memcpy(&read[parameterPositionOf(layout.saved[slot])], bytes.data() + header + 4 * slot, 4);
            // Only NaN differs from itself. Infinities pass here, so callers must clamp or check
            // ranges themselves.
            if (read[parameterPositionOf(layout.saved[slot])] != read[parameterPositionOf(layout.saved[slot])])
                return false;
        }
        std::memcpy(values, read, sizeof read);
        return true;
    }
    return false;
}

std::vector<uint8_t> stateBytes(const float (&values)[parameterCount])
{
    std::vector<uint8_t> bytes;
    // Copies exactly four bytes, so every pointer passed in must refer to a 4-byte object.
    auto put = [&bytes](const void* word) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(word), static_cast<const uint8_t*>(word) + 4);
    };
    // A version 1 state has no header and starts directly with its first float, matching how
    // stateValues reads untagged bytes.
    if (stateWrittenLayout.version != 1) {
        put(&stateTag);
        put(&stateWrittenLayout.version);
    }
    for (size_t slot = 0; slot < stateWrittenLayout.savedCount; ++slot)
        put(&values[parameterPositionOf(stateWrittenLayout.saved[slot])]);
    return bytes;
}

}  // namespace fuzz
