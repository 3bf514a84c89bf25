/*
 * Streams audio through a plug-in instance while moving its automated parameters. The constructor
 * sets the starting values, then process cuts the stream into blocks and processBlock sends the
 * values that changed. position_ carries on from one process call to the next, so lanes are read
 * at stream positions and callers must pass the audio in order.
 */
#include "tools/shelvix-host/plugin/renderer.h"

#include <algorithm>

#include "host/parameter_changes.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {

Renderer::Renderer(host::PluginInstance& instance, RenderSettings settings)
    : instance_(instance)
    , settings_(std::move(settings))
{
    if (!instance_.activate(settings_.sampleRate, settings_.maxBlock))
        throw ToolError("the plug-in refuses to process mono audio at " +
                        std::to_string(static_cast<long long>(settings_.sampleRate)) + " Hz");
    host::ParameterChanges start;
    for (const ParameterValue& v : settings_.fixed)
        start.add({v.parameter->id, 0, v.normalized});
    for (const AutomationLane& lane : settings_.lanes) {
        // sent_ holds one value per lane, at the lane's index, and is what processBlock compares
        // with.
        sent_.push_back(lane.valueAt(0));
        start.add({lane.parameter->id, 0, sent_.back()});
    }
    // A call with zero samples only delivers the values; the buffers just need to be valid
    // addresses.
    float none = 0;
    if (instance_.process(&none, &none, 0, &start) != kResultOk)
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
        // Changes are sent at a block's first sample, so a block must end where a lane changes.
        // With a maxBlock of 512 and a change at 700, 1000 samples from 0 run as 0-512, 512-700
        // and 700-1000. nextChange has to lie beyond position_, or the loop would not advance.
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
    host::ParameterChanges changes;
    for (size_t i = 0; i < settings_.lanes.size(); ++i) {
        const double value = settings_.lanes[i].valueAt(position_);
        if (value != sent_[i]) {
            changes.add({settings_.lanes[i].parameter->id, 0, value});
            sent_[i] = value;
        }
    }
    if (instance_.process(in, out, count, changes.queues.empty() ? nullptr : &changes) != kResultOk)
        throw ToolError("the plug-in's process call failed at sample " + std::to_string(position_));
}

}  // namespace shelvix_host
