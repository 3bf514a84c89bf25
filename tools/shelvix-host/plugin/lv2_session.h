// An LV2 plug-in instance as a PluginSession. A control input port is a
// parameter (its id the port index) in plain units: the normalized value
// is a host slider's position between lv2:minimum and lv2:maximum, on a
// logarithmic scale for pprops:logarithmic, as for the VST 3 controller, so
// that both turn a value into the same plain number. A change is written
// into the port before the block's run(), which reads it at the block's
// first sample. The channels are the audio input ports, matched by as many
// output ports; LV2 fixes their count, so setChannels takes no other. The
// sample rate is fixed at instantiation: activation at another rate makes
// a new instance.
#pragma once

#include <string>
#include <vector>

#include "tools/shelvix-host/plugin/lv2_bundle.h"
#include "tools/shelvix-host/plugin/plugin_session.h"

namespace shelvix_host {

class Lv2Session : public PluginSession {
public:
    // Reads the ports and instantiates at 48 kHz; throws ToolError.
    Lv2Session(const Lv2Bundle& bundle, const LilvPlugin* plugin);
    ~Lv2Session() override;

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
    struct Control {
        ParameterDescription description;
        bool logarithmic = false;
        bool integer = false;
        std::vector<std::pair<double, std::string>> labels;  // lv2:scalePoint
    };
    const Control& control(ParamID id) const;
    bool instantiate(double sampleRate);
    void release();
    // The name of the ports' group (pg:group), or of the one port, or "".
    std::string groupName(const std::vector<uint32_t>& ports) const;
    // The kind of the ports' group ("Stereo" for pg:StereoGroup), else "Mono" or "N ports".
    std::string layoutName(const std::vector<uint32_t>& ports) const;

    const Lv2Bundle& bundle_;
    const LilvPlugin* plugin_;
    std::string where_;
    std::vector<Control> controls_;
    std::vector<uint32_t> audioIn_, audioOut_;
    std::vector<float> portValues_;  // one per port: the control ports' values, a place for the others
    int32_t latencyPort_ = -1;
    bool inPlaceBroken_ = false;
    std::vector<std::vector<float>> inputCopies_;  // for a plug-in that cannot work in place
    LilvInstance* instance_ = nullptr;
    double sampleRate_ = 0;
    bool active_ = false;
};

}  // namespace shelvix_host
