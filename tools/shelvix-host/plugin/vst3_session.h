// A VST 3 processor and its controller as a PluginSession: normalized values
// are the controller's, changes go to the processor as queue points at
// offset 0, and a channel count is asked for as the standard arrangements
// of that count (the plug-in's own answer taken when it has that count too).
#pragma once

#include <memory>

#include "host/plugin_instance.h"
#include "tools/shelvix-host/plugin/plugin_session.h"

namespace shelvix_host {

class Vst3Session : public PluginSession {
public:
    explicit Vst3Session(std::unique_ptr<host::PluginInstance> instance);

    std::vector<ParameterDescription> parameters() const override;
    double plainOf(ParamID id, double normalized) const override;
    double normalizedOf(ParamID id, double plain) const override;
    std::string textOf(ParamID id, double normalized) const override;
    nlohmann::ordered_json describeAudio() override;
    int channels() const override;
    bool setChannels(int count) override;
    bool activate(double sampleRate, int32_t maxBlock) override;
    bool process(const float* const* in, float* const* out, int32_t count,
                 const std::vector<ParameterChange>& changes) override;

private:
    // The main bus's arrangement in one direction, as the processor reports it.
    SpeakerArrangement arrangementOf(int32_t direction) const;
    bool propose(SpeakerArrangement arrangement);
    // The standard arrangements the processor accepts, its own left current.
    std::vector<SpeakerArrangement> acceptedArrangements();

    std::unique_ptr<host::PluginInstance> instance_;
    IEditController* controller_;
    SpeakerArrangement arrangement_;
};

}  // namespace shelvix_host
