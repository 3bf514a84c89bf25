/*
 * Loads a VST 3 bundle and brings one processor to a settled state for timing. The constructor
 * builds the channel buffers, restores the first settings as saved state, activates, and runs
 * until smoothing has ended. For changing parameters, changeEveryBlock() must come once before any
 * setChange(), which only rewrites the points already queued. A failed load or set-up ends the
 * program.
 */
#include "bench/vst3_processor.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "bench/bench_settings.h"
#include "bench/bench_signals.h"
#include "host/module_loader.h"

namespace bench {

IPluginFactory3* vst3Factory(const char* variable, const char* fallback)
{
    const char* set = std::getenv(variable);
    const std::string path = set && *set ? set : fallback;
    std::string error;
    host::Module* module = host::enteredModule(path, &error);
    if (!module) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
        std::exit(1);
    }
    return module->factory();
}

Vst3Processor::Vst3Processor(IPluginFactory3* factory, SpeakerArrangement arrangement, size_t n)
    : in_(static_cast<size_t>(std::popcount(arrangement)), noise(n))
    , out_(in_.size(), std::vector<float>(n))
    , block_(inPointers_, outPointers_, static_cast<int32_t>(in_.size()), static_cast<int32_t>(n), &changes_)
{
    // The pointer arrays hold eight channels; this check must precede the loop that fills them.
    if (in_.size() < 1 || in_.size() > std::size(inPointers_))
        std::abort();
    for (size_t c = 0; c < in_.size(); ++c) {
        inPointers_[c] = in_[c].data();
        outPointers_[c] = out_[c].data();
    }
    std::string error;
    instance_ = host::PluginInstance::create(factory, &error);
    const float state[2] = {cutoffHz[0], gainDb[0]};  // the 8-byte layout: Cutoff, then Gain
    const auto* bytes = reinterpret_cast<const uint8_t*>(state);
    if (!instance_ || !instance_->loadState(std::vector<uint8_t>(bytes, bytes + sizeof state)) ||
        !instance_->activate(sampleRate, static_cast<int32_t>(n), arrangement)) {
        std::fprintf(stderr, "cannot set up the processor: %s\n", error.c_str());
        std::exit(1);
    }
    processor_ = instance_->processor;

    // Adopt the state and let the smoothers settle.
    for (int i = 0; i < 2000; ++i)
        process();
}

Vst3Processor::~Vst3Processor() = default;

void Vst3Processor::changeEveryBlock()
{
    // Cutoff first, then gain: setChange() finds the queues by this order.
    changes_.add({dataCutoffParameterId, 0, cutoffNormalized[0]});
    changes_.add({dataGainParameterId, 0, gainNormalized[0]});
}

void Vst3Processor::setChange(int which)
{
    changes_.queue(0).points()[0].value = cutoffNormalized[which];
    changes_.queue(1).points()[0].value = gainNormalized[which];
}

}  // namespace bench
