// A processor set up for processing as a host does it (mono buses negotiated
// and active, 48 kHz, active) and an initialized controller, both made through
// the factory and released at the end, the last release required to free.
#pragma once

#include <cstdint>
#include <vector>

#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/edit_controller.h"

namespace fuzz {

struct PluginPair {
    explicit PluginPair(double sampleRate = 48000.0, bool inputBusActive = true, bool outputBusActive = true);
    ~PluginPair();
    PluginPair(const PluginPair&) = delete;
    PluginPair& operator=(const PluginPair&) = delete;

    // getState into a well-behaved stream: the 8 bytes, checked to be two
    // plain values inside their ranges.
    std::vector<uint8_t> savedState();

    IComponent* component;
    IAudioProcessor* processor;
    IEditController* controller;
};

// The two floats of a state, and a state of two floats.
void stateValues(const std::vector<uint8_t>& bytes, float values[2]);
std::vector<uint8_t> stateBytes(const float values[2]);

}  // namespace fuzz
