// A VST 3 processor and its controller as a PluginSession: normalized values
// are the controller's, changes go to the processor as queue points at
// offset 0.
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
    bool activate(double sampleRate, int32_t maxBlock) override;
    bool process(const float* in, float* out, int32_t count, const std::vector<ParameterChange>& changes) override;

private:
    std::unique_ptr<host::PluginInstance> instance_;
    IEditController* controller_;
};

}  // namespace shelvix_host
