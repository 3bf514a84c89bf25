// A VST 3 processor and its controller, created through a factory and driven in the
// order hosts use: the common host-side chores in one place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_objects.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/edit_controller.h"
#include "vst3/abi/factory.h"

namespace host {

class PluginInstance {
public:
    // Creates and initializes both objects (the controller class is the one
    // the processor names). On failure returns null and says why.
    static std::unique_ptr<PluginInstance> create(IPluginFactory3* factory, std::string* error);
    ~PluginInstance();  // deactivates, terminates and releases both

    // Main input and output in this arrangement (mono unless asked), both
    // buses active, setupProcessing, setActive(true).
    bool activate(double sampleRate, int32_t maxBlock = 4096, SpeakerArrangement arrangement = kMono);
    void deactivate();

    // One process call over one mono block; in and out may be the same buffer.
    tresult process(const float* in, float* out, int32_t numSamples, IParameterChanges* changes = nullptr);

    // getState into bytes, and setState from bytes (also handed to the controller).
    std::vector<uint8_t> saveState();
    bool loadState(const std::vector<uint8_t>& bytes);

    // Normalized value for a plain one through the controller, as a generic editor converts it.
    ParamValue plainToNormalized(ParamID id, double plain);

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;

private:
    PluginInstance() = default;
    HostContext context_;
    CountingHandler handler_;
    bool active_ = false;
};

}  // namespace host
