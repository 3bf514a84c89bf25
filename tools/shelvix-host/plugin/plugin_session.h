// One instance of the plug-in, in whichever format the bundle holds, as the
// commands drive it: its parameters on the normalized 0..1 scale of a host's
// slider (with their plain values and texts), the channel count of its main
// input and output, activation at a rate, and blocks whose parameter changes
// take effect at the block's first sample. plugin/vst3_session.h,
// plugin/clap_session.h and plugin/lv2_session.h are the three formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/shelvix-host/values/parameters.h"

namespace shelvix_host {

struct ParameterChange {
    ParamID id;
    double normalized;
};

class PluginSession {
public:
    virtual ~PluginSession() = default;

    // The parameters in the plug-in's order; throws ToolError.
    virtual std::vector<ParameterDescription> parameters() const = 0;
    virtual double plainOf(ParamID id, double normalized) const = 0;
    // Unclamped; the plain value is inside the range.
    virtual double normalizedOf(ParamID id, double plain) const = 0;
    // The plug-in's own text of a value ("999.99"); empty when it has none.
    virtual std::string textOf(ParamID id, double normalized) const = 0;

    // The audio ports as "buses", the channel layouts the plug-in takes
    // ("layouts": VST 3 arrangements, CLAP configurations, LV2 port groups),
    // the sample sizes, and (activated at 48 kHz) latency and tail, for `info`.
    virtual nlohmann::ordered_json describeAudio() = 0;

    // The channels of the main input and output (the same count), as they
    // are now: the plug-in's own choice until setChannels.
    virtual int channels() const = 0;
    // Asks for `count` channels in and out while inactive; false when the
    // plug-in does not take them.
    virtual bool setChannels(int count) = 0;

    // At this rate and largest block, with channels() channels; activating
    // again starts afresh on the current values.
    virtual bool activate(double sampleRate, int32_t maxBlock) = 0;
    // One block of channels() channels (none: only the changes); in and out
    // may be the same buffers.
    virtual bool process(const float* const* in, float* const* out, int32_t count,
                         const std::vector<ParameterChange>& changes) = 0;
};

}  // namespace shelvix_host
