#include "bench/vst3_processor.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "bench/bench_settings.h"
#include "bench/bench_signals.h"
#include "host/memory_stream.h"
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
    if (in_.size() < 1 || in_.size() > std::size(inPointers_))
        std::abort();
    for (size_t c = 0; c < in_.size(); ++c) {
        inPointers_[c] = in_[c].data();
        outPointers_[c] = out_[c].data();
    }
    PClassInfo info{};
    void* obj = nullptr;
    factory->lpVtbl->getClassInfo(factory, 0, &info);
    if (factory->lpVtbl->createInstance(factory, info.cid, Steinberg_Vst_IComponent_iid.bytes, &obj) != kResultOk)
        std::abort();
    component_ = static_cast<IComponent*>(obj);
    component_->lpVtbl->initialize(component_, &context_);
    component_->lpVtbl->queryInterface(component_, Steinberg_Vst_IAudioProcessor_iid.bytes, &obj);
    processor_ = static_cast<IAudioProcessor*>(obj);
    SpeakerArrangement in = arrangement, out = arrangement;
    if (processor_->lpVtbl->setBusArrangements(processor_, &in, 1, &out, 1) != kResultOk)
        std::abort();
    component_->lpVtbl->activateBus(component_, kAudio, kInput, 0, 1);
    component_->lpVtbl->activateBus(component_, kAudio, kOutput, 0, 1);
    ProcessSetup setup{kRealtime, kSample32, static_cast<int32_t>(n), sampleRate};
    processor_->lpVtbl->setupProcessing(processor_, &setup);
    const float state[2] = {cutoffHz[0], gainDb[0]};  // the 8-byte layout: Cutoff, then Gain
    host::MemoryStream stream(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(state),
                                                   reinterpret_cast<const uint8_t*>(state) + sizeof state));
    component_->lpVtbl->setState(component_, &stream);
    component_->lpVtbl->setActive(component_, 1);

    // Adopt the state and let the smoothers settle.
    for (int i = 0; i < 2000; ++i)
        process();
}

Vst3Processor::~Vst3Processor()
{
    component_->lpVtbl->setActive(component_, 0);
    processor_->lpVtbl->release(processor_);
    component_->lpVtbl->terminate(component_);
    component_->lpVtbl->release(component_);
}

void Vst3Processor::changeEveryBlock()
{
    changes_.add({dataCutoffParameterId, 0, cutoffNormalized[0]});
    changes_.add({dataGainParameterId, 0, gainNormalized[0]});
}

void Vst3Processor::setChange(int which)
{
    changes_.queue(0).points()[0].value = cutoffNormalized[which];
    changes_.queue(1).points()[0].value = gainNormalized[which];
}

}  // namespace bench
