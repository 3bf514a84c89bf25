// The built LV2 bundle, opened as an LV2 host opens it: dlopen of the binary
// that manifest.ttl names, then lv2_descriptor. One plug-in instance with its
// ports connected to buffers of its own, driven in the host's order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <lv2/core/lv2.h>

#include "metadata/parameters.h"

namespace lv2test {

// The bundle folder: $SHELVIX_LV2_BUNDLE, else the one this build makes.
std::string bundlePath();
// The module, opened on first use and kept open until the program ends.
const LV2_Descriptor* descriptor(uint32_t index = 0);

class Instance {
public:
    // Instantiates at this rate and connects every port to this object's
    // buffers; valid() is false when the plug-in refuses the rate.
    explicit Instance(double sampleRate);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return handle_ != nullptr; }
    LV2_Handle handle() const { return handle_; }

    // Connects both audio ports and every control port to this object's buffers.
    void connectAll();
    void activate();
    void deactivate();
    // The control port of parameter row k.
    float& control(uint64_t k) { return controls_[k]; }

    // Copies `in` to the input buffer, runs once over all of it and returns the output.
    std::vector<float> run(const std::vector<float>& in);
    // Runs over `in` in blocks of `block` samples.
    std::vector<float> runInBlocks(const std::vector<float>& in, size_t block);

private:
    LV2_Handle handle_ = nullptr;
    bool active_ = false;
    std::vector<float> input_, output_;
    float controls_[parameterCount];
};

// n samples of reproducible noise with peak `level`.
std::vector<float> noise(size_t n, float level, uint32_t seed);

}  // namespace lv2test
