// The shelf engine driven directly, in the order the processor drives it,
// to compare the tool's renders with bit for bit; and the plain values the
// processor makes of a host's normalized ones.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/engine.h"
#include "host/plugin_instance.h"

namespace tooltest {

class ReferenceShelf {
public:
    // initialize (defaults), setActive(true) at the rate, the values handed
    // over in a block of no samples, then setActive(true) again.
    ReferenceShelf(float sampleRate, float cutoff, float gainDb);

    // A parameter change at offset 0 of the next block.
    void set(size_t engineIndex, float value);
    // One block, with flush-to-zero and denormals-are-zero as in process.
    void process(const float* in, float* out, size_t count);
    std::vector<float> process(const std::vector<float>& in);

private:
    Engine engine_;
    float sampleRate_;
};

// The float the processor stores for a plain value that the tool converts
// through the controller: plain -> normalized -> plain, clamped.
float pluginPlain(host::PluginInstance& instance, ParamID id, double plain, double low, double high);
float pluginPlainOfNormalized(host::PluginInstance& instance, ParamID id, double normalized, double low, double high);

}  // namespace tooltest
