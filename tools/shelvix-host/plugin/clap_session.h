// A CLAP plug-in instance as a PluginSession. A CLAP value moves linearly
// between the parameter's min and max, so the normalized value is a host
// slider's position on that line; the plain value (Hz, dB) is what the
// plug-in's text_to_value reads as that value, found from the texts it
// reads. Changes go to process as PARAM_VALUE events at frame 0. The
// channels are those of the main ports, one input and one output; another
// count is a configuration of clap.audio-ports-config, selected while
// inactive.
#pragma once

#include <map>
#include <memory>

#include "clap/abi/audio_ports_config.h"
#include "clap_host/host_record.h"
#include "clap_host/plugin_instance.h"
#include "tools/shelvix-host/plugin/plugin_session.h"

namespace shelvix_host {

class ClapSession : public PluginSession {
public:
    // Creates and initialises the factory's plug-in `id`; throws ToolError.
    ClapSession(const clap_plugin_factory* factory, const std::string& id, const std::string& where);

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
    const clap_param_info& info(ParamID id) const;
    double valueOf(ParamID id, double normalized) const;
    // text_to_value of a plain number, or NaN when the plug-in refuses it.
    double valueOfPlain(ParamID id, double plain) const;
    // The channels of each direction's first port; 0 without one.
    uint32_t mainChannels(bool input) const;

    claphost::HostRecord host_;
    std::unique_ptr<claphost::Instance> instance_;
    std::map<ParamID, clap_param_info> infos_;
    claphost::InputEvents events_;
    uint32_t activeChannels_ = 0;       // the main ports' channels, fixed while active
    claphost::OutputEvents discarded_;  // what the plug-in reports back, unread
};

}  // namespace shelvix_host
