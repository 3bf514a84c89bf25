// A VST 3 bundle's processor as the benchmarks drive it: created with its
// controller, set up and activated as a host does (host::PluginInstance), at
// the first settings of bench/bench_settings.h and settled, with one block of
// n frames on every channel of its arrangement ready to go. process() stays
// inline, so that the call into the bundle lies in the benchmark's own loop
// (bench/call_sites.h).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/channel_block.h"
#include "host/plugin_instance.h"
#include "host/parameter_changes.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/factory.h"

namespace bench {

// The factory of the bundle at $variable, else at fallback, entered once for
// the whole run; the program ends with a message if it cannot be loaded.
IPluginFactory3* vst3Factory(const char* variable, const char* fallback);

class Vst3Processor {
public:
    Vst3Processor(IPluginFactory3* factory, SpeakerArrangement arrangement, size_t n);
    ~Vst3Processor();
    Vst3Processor(const Vst3Processor&) = delete;
    Vst3Processor& operator=(const Vst3Processor&) = delete;

    void process() { processor_->lpVtbl->process(processor_, &block_.data); }
    // From now on every block carries one point per parameter at offset 0.
    void changeEveryBlock();
    // The points of the next blocks: setting 0 or 1.
    void setChange(int which);
    float* out() { return outPointers_[0]; }

private:
    std::vector<std::vector<float>> in_, out_;
    std::unique_ptr<host::PluginInstance> instance_;  // with its controller, as a host has it
    IAudioProcessor* processor_ = nullptr;
    host::ParameterChanges changes_;  // a host passes its (empty) list every block
    // Beside the block, as a host keeps its buses' channel arrays.
    float* inPointers_[8] = {};
    float* outPointers_[8] = {};
    host::ChannelBlock block_;
};

}  // namespace bench
