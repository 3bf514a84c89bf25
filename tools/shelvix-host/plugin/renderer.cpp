/*
 * Plays a stream of samples through a PluginSession, keeping its place in position_ from one
 * process() call to the next. The constructor must get the session active and primed with the
 * values at sample 0 before the first process(). After that, process() cuts each request into
 * blocks, and processBlock() hands over only the lane values that differ from sent_. A refusal by
 * the session surfaces as a ToolError.
 */
#include "tools/shelvix-host/plugin/renderer.h"

#include <algorithm>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {

Renderer::Renderer(PluginSession& instance, const RenderSettings& settings)
    : instance_(instance)
    , settings_(settings)
    , in_(static_cast<size_t>(std::max(0, instance.channels())))
    , out_(in_.size())
{
    const int n = channels();
    if (n < 1)  // no layout of as many outputs as inputs: nothing the blocks could be cut to
        throw ToolError("the plug-in takes no layout with as many audio outputs as inputs, which shelvix-host needs");
    if (!instance_.activate(settings_.sampleRate, settings_.maxBlock))
        throw ToolError("the plug-in refuses to process " +
                        (n == 1 ? std::string("mono") : std::to_string(n) + "-channel") + " audio at " +
                        std::to_string(static_cast<long long>(settings_.sampleRate)) + " Hz");
    std::vector<ParameterChange> start;
    for (const ParameterValue& v : settings_.fixed)
        start.push_back({v.parameter->id, v.normalized});
    for (const AutomationLane& lane : settings_.lanes) {
        // Recorded as sent, so the first block at sample 0 does not repeat it as a change.
        sent_.push_back(lane.valueAt(0));
        start.push_back({lane.parameter->id, sent_.back()});
    }
    // One sample per channel gives the empty block real pointers. They die with the constructor,
    // so processBlock() sets both rows anew before each use.
    std::vector<float> none(in_.size());
    for (size_t c = 0; c < in_.size(); ++c)
        out_[c] = &none[c], in_[c] = &none[c];
    if (!instance_.process(in_.data(), out_.data(), 0, start))
        throw ToolError("the plug-in refuses its first process call");
    // Reactivation applies the values without the glide a change in the
    // stream would start.
    if (!instance_.activate(settings_.sampleRate, settings_.maxBlock))
        throw ToolError("the plug-in refuses to be activated again");
}

void Renderer::process(const float* const* in, float* const* out, int64_t count)
{
    inRows_ = in;
    outRows_ = out;
    const int64_t start = position_, end = position_ + count;
    while (position_ < end) {
        int64_t blockEnd = std::min(end, position_ + settings_.maxBlock);
        // With maxBlock 512, 1000 samples from position 0 and a next change at 300, the blocks are
        // 0-300, 300-812 and 812-1000. nextChange() must lie past position_, or the loop would not
        // advance.
        for (const AutomationLane& lane : settings_.lanes)
            blockEnd = std::min(blockEnd, lane.nextChange(position_));
        processBlock(position_ - start, static_cast<int32_t>(blockEnd - position_));
        position_ = blockEnd;
    }
}

void Renderer::processBlock(int64_t offset, int32_t count)
{
    // The offset counts from the start of this call's rows, while position_ counts from the start
    // of the stream.
    for (size_t c = 0; c < in_.size(); ++c) {
        in_[c] = inRows_[c] + offset;
        out_[c] = outRows_[c] + offset;
    }
    changes_.clear();
    for (size_t i = 0; i < settings_.lanes.size(); ++i) {
        const double value = settings_.lanes[i].valueAt(position_);
        if (value != sent_[i]) {
            changes_.push_back({settings_.lanes[i].parameter->id, value});
            sent_[i] = value;
        }
    }
    if (!instance_.process(in_.data(), out_.data(), count, changes_))
        throw ToolError("the plug-in's process call failed at sample " + std::to_string(position_));
}

}  // namespace shelvix_host
