#include "tools/shelvix-host/plugin/renderer.h"

#include <algorithm>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {

Renderer::Renderer(PluginSession& instance, const RenderSettings& settings)
    : instance_(instance)
    , settings_(settings)
{
    if (!instance_.activate(settings_.sampleRate, settings_.maxBlock))
        throw ToolError("the plug-in refuses to process mono audio at " +
                        std::to_string(static_cast<long long>(settings_.sampleRate)) + " Hz");
    std::vector<ParameterChange> start;
    for (const ParameterValue& v : settings_.fixed)
        start.push_back({v.parameter->id, v.normalized});
    for (const AutomationLane& lane : settings_.lanes) {
        sent_.push_back(lane.valueAt(0));
        start.push_back({lane.parameter->id, sent_.back()});
    }
    float none = 0;
    if (!instance_.process(&none, &none, 0, start))
        throw ToolError("the plug-in refuses its first process call");
    // Reactivation applies the values without the glide a change in the
    // stream would start.
    if (!instance_.activate(settings_.sampleRate, settings_.maxBlock))
        throw ToolError("the plug-in refuses to be activated again");
}

void Renderer::process(const float* in, float* out, int64_t count)
{
    const int64_t end = position_ + count;
    while (position_ < end) {
        int64_t blockEnd = std::min(end, position_ + settings_.maxBlock);
        for (const AutomationLane& lane : settings_.lanes)
            blockEnd = std::min(blockEnd, lane.nextChange(position_));
        const int32_t n = static_cast<int32_t>(blockEnd - position_);
        processBlock(in, out, n);
        in += n;
        out += n;
        position_ = blockEnd;
    }
}

void Renderer::processBlock(const float* in, float* out, int32_t count)
{
    changes_.clear();
    for (size_t i = 0; i < settings_.lanes.size(); ++i) {
        const double value = settings_.lanes[i].valueAt(position_);
        if (value != sent_[i]) {
            changes_.push_back({settings_.lanes[i].parameter->id, value});
            sent_[i] = value;
        }
    }
    if (!instance_.process(in, out, count, changes_))
        throw ToolError("the plug-in's process call failed at sample " + std::to_string(position_));
}

}  // namespace shelvix_host
