// Drives an activated plug-in (of any format) over a stream of samples, on
// every channel the instance has, as a host does: the
// fixed parameter values applied before the first sample without a glide,
// and automation points landing on their exact samples. The processor applies
// a queue point before a block only at sample offset 0, so the stream is cut
// into blocks at every point (and at most maxBlock samples long).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/shelvix-host/plugin/plugin_session.h"
#include "tools/shelvix-host/values/automation.h"
#include "tools/shelvix-host/values/parameters.h"

namespace shelvix_host {

struct RenderSettings {
    double sampleRate = 48000;
    int32_t maxBlock = 512;
    std::vector<ParameterValue> fixed;  // held for the whole render
    std::vector<AutomationLane> lanes;  // other parameters, moving
};

class Renderer {
public:
    // setupProcessing with the rate and block size, then the values at
    // sample 0 handed over in a block of no samples and the processor
    // activated again, so that it starts from them; throws ToolError.
    // `settings` outlives the renderer: the instances of every channel share
    // one copy of the automation points.
    Renderer(PluginSession& instance, const RenderSettings& settings);

    // The next `count` frames of the stream, one row per channel of the
    // instance; `out` may be `in`.
    void process(const float* const* in, float* const* out, int64_t count);
    int64_t position() const { return position_; }
    int channels() const { return static_cast<int>(in_.size()); }

private:
    void processBlock(int64_t offset, int32_t count);

    PluginSession& instance_;
    const RenderSettings& settings_;
    std::vector<const float*> in_;  // the rows of the block being processed
    std::vector<float*> out_;
    const float* const* inRows_ = nullptr;  // the rows of the call
    float* const* outRows_ = nullptr;
    std::vector<double> sent_;  // per lane: the value last handed to the processor
    std::vector<ParameterChange> changes_;
    int64_t position_ = 0;
};

}  // namespace shelvix_host
