// A processor set up for processing as a host does it (mono buses negotiated
// and active, 48 kHz, active) and an initialized controller, both made through
// the factory and released at the end, the last release required to free.
#pragma once

#include <cstdint>
#include <vector>

#include "metadata/parameters.h"

#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/edit_controller.h"

namespace fuzz {

struct PluginPair {
    explicit PluginPair(double sampleRate = 48000.0, bool inputBusActive = true, bool outputBusActive = true);
    ~PluginPair();
    PluginPair(const PluginPair&) = delete;
    PluginPair& operator=(const PluginPair&) = delete;

    // getState into a well-behaved stream: the bytes, checked to be a state
    // of the written layout with every value inside its range.
    std::vector<uint8_t> savedState();

    IComponent* component;
    IAudioProcessor* processor;
    IEditController* controller;
};

// The saved state as hosts are promised it, read from the layouts of
// core/state_format.h independently of the module's code. The raw values of
// a state by row position (a row its layout does not save at its default),
// or false, leaving values alone, for bytes that no layout takes: another
// length, an unknown version, a NaN.
bool stateValues(const std::vector<uint8_t>& bytes, float (&values)[parameterCount]);
// The bytes a save of these values writes.
std::vector<uint8_t> stateBytes(const float (&values)[parameterCount]);

}  // namespace fuzz
