// One instance of the plug-in, in whichever format the bundle holds, as the
// commands drive it: its parameters on the normalized 0..1 scale of a host's
// slider (with their plain values and texts), activation at a rate, and mono
// blocks whose parameter changes take effect at the block's first sample.
// plugin/vst3_session.h and plugin/clap_session.h are the two formats.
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

    // The audio ports as "buses", the sample sizes, and (activated at 48 kHz)
    // latency and tail, for `info`.
    virtual nlohmann::ordered_json describeAudio() = 0;

    // Mono in and out at this rate and largest block; activating again
    // starts afresh on the current values.
    virtual bool activate(double sampleRate, int32_t maxBlock) = 0;
    // One block (none: only the changes); in and out may be the same buffer.
    virtual bool process(const float* in, float* out, int32_t count, const std::vector<ParameterChange>& changes) = 0;
};

}  // namespace shelvix_host
