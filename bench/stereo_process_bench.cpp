// The multichannel bundle's process call, as a host calls it, per frame:
// stereo settled and with both parameters changing in every block, and 7.1
// settled, each as a ratio to the mono bundle's process call in the same
// state measured earlier in the same run (bench/process_bench.cpp), and to
// the floor (bench/floor.h). Two mono instances on a stereo track cost 2x.
// The bundle is $SHELVIX_STEREO_BUNDLE, else the one of this build: run it on
// the release preset's bundle too (bench/run-on-both-bundles.sh). A summary
// of the medians goes to stderr at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_signals.h"
#include "bench/call_sites.h"
#include "bench/floor.h"
#include "host/host_objects.h"
#include "host/memory_stream.h"
#include "host/module_loader.h"
#include "host/parameter_changes.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr ParamID kCutoff = 0x6a566fcd, kGain = 0x686af6ff;
// The settings a change alternates between, as process_bench.cpp's.
constexpr float kCutoffHz[2] = {1000.0f, 2000.0f}, kGainDb[2] = {6.0f, -6.0f};
constexpr double kCutoffNormalized[2] = {0.5663233347786729, 0.6666666666666666};
constexpr double kGainNormalized[2] = {0.65, 0.35};
constexpr SpeakerArrangement kSeven1 = 0x63F;

std::string bundlePath()
{
    if (const char* path = std::getenv("SHELVIX_STEREO_BUNDLE"); path && *path)
        return path;
    return SHELVIX_STEREO_BUNDLE_DEFAULT;
}

IPluginFactory3* factory()
{
    static std::unique_ptr<host::Module> module = [] {
        std::string error;
        auto opened = host::Module::open(bundlePath(), &error);
        if (!opened || !opened->entry()) {
            std::fprintf(stderr, "cannot load %s: %s\n", bundlePath().c_str(), error.c_str());
            std::exit(1);
        }
        return opened;
    }();
    return module->factory();
}

// A processor of the arrangement, active at 1000 Hz and 6 dB and settled,
// with one block of n frames on every channel ready to go.
class ActiveProcessor {
public:
    ActiveProcessor(SpeakerArrangement arrangement, size_t n)
        : channels_(static_cast<size_t>(std::popcount(arrangement)))
    {
        for (size_t c = 0; c < channels_; ++c) {
            in_.push_back(noise(n));
            out_.emplace_back(n);
            inPointers_.push_back(in_.back().data());
            outPointers_.push_back(out_.back().data());
        }
        IPluginFactory3* f = factory();
        PClassInfo info{};
        void* obj = nullptr;
        f->lpVtbl->getClassInfo(f, 0, &info);
        if (f->lpVtbl->createInstance(f, info.cid, Steinberg_Vst_IComponent_iid.bytes, &obj) != kResultOk)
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
        ProcessSetup setup{kRealtime, kSample32, static_cast<int32_t>(n), kSampleRate};
        processor_->lpVtbl->setupProcessing(processor_, &setup);
        const float state[2] = {kCutoffHz[0], kGainDb[0]};
        host::MemoryStream stream(
            std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(state), reinterpret_cast<const uint8_t*>(state) + 8));
        component_->lpVtbl->setState(component_, &stream);
        component_->lpVtbl->setActive(component_, 1);

        inBus_.numChannels = outBus_.numChannels = static_cast<int32_t>(channels_);
        inBus_.channelBuffers32 = inPointers_.data();
        outBus_.channelBuffers32 = outPointers_.data();
        data_.processMode = kRealtime;
        data_.symbolicSampleSize = kSample32;
        data_.numSamples = static_cast<int32_t>(n);
        data_.numInputs = data_.numOutputs = 1;
        data_.inputs = &inBus_;
        data_.outputs = &outBus_;
        data_.inputParameterChanges = &changes_;
        for (int i = 0; i < 2000; ++i)
            process();
    }
    ~ActiveProcessor()
    {
        component_->lpVtbl->setActive(component_, 0);
        processor_->lpVtbl->release(processor_);
        component_->lpVtbl->terminate(component_);
        component_->lpVtbl->release(component_);
    }

    void process() { processor_->lpVtbl->process(processor_, &data_); }
    void changeEveryBlock()
    {
        changes_.add({kCutoff, 0, kCutoffNormalized[0]});
        changes_.add({kGain, 0, kGainNormalized[0]});
    }
    void setChange(int which)
    {
        changes_.queue(0).points()[0].value = kCutoffNormalized[which];
        changes_.queue(1).points()[0].value = kGainNormalized[which];
    }
    const float* out() const { return out_[0].data(); }

private:
    size_t channels_;
    host::HostContext context_;
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    std::vector<std::vector<float>> in_, out_;
    std::vector<float*> inPointers_, outPointers_;
    AudioBusBuffers inBus_{}, outBus_{};
    ProcessData data_{};
    host::ParameterChanges changes_;
};

// What each case is compared with: the mono process call in the same state.
struct Case {
    const char* name;
    const char* mono;  // the subject process_bench.cpp records
    double target;     // the most it may cost, in mono calls per frame
};
const Case kCases[] = {
    {"stereo, settled", "VST 3 process() settled", 1.10},
    {"stereo, both changing", "VST 3 process(), both changing", 1.20},
    {"7.1, settled", "VST 3 process() settled", 2.5},
};
enum { stereoSettled, stereoChanging, surroundSettled, caseCount };

struct Results {
    std::vector<double> runs[caseCount][2];  // by block size: 32, 512

    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    ~Results()
    {
        const size_t sizes[2] = {32, 512};
        bool header = false;
        for (int c = 0; c < caseCount; ++c)
            for (int i = 0; i < 2; ++i) {
                const double ns = median(runs[c][i]), mono = medianNsPerSample(kCases[c].mono, sizes[i]);
                const double floorNs = floorNsPerSample(sizes[i]);
                if (ns <= 0.0 || mono <= 0.0 || floorNs <= 0.0)
                    continue;
                if (!header)
                    std::fprintf(stderr, "\nmultichannel process() per frame, medians, against the mono call:\n");
                header = true;
                std::fprintf(stderr,
                             "  %-22s block %3zu: %.3f ns, %.2fx the mono call (target %.2fx), %.2fx the floor\n",
                             kCases[c].name, sizes[i], ns, ns / mono, kCases[c].target, ns / floorNs);
            }
    }
};
Results results;

template<class Body> void runTimed(benchmark::State& state, int which, Body body)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const TimedCalls timed = timeCallsFromQuietSite(state, body);
    const double perFrame = timed.ns / (timed.calls * static_cast<double>(n));
    state.counters["ns_per_frame"] = perFrame;
    state.SetItemsProcessed(static_cast<int64_t>(timed.calls) * state.range(0));
    reportFloorRatio(state, n, perFrame);
    if (const double mono = medianNsPerSample(kCases[which].mono, n); mono > 0.0)
        state.counters["x_mono"] = perFrame / mono;
    results.runs[which][n == 32 ? 0 : 1].push_back(perFrame);
}

void settled(benchmark::State& state, SpeakerArrangement arrangement, int which)
{
    ActiveProcessor p(arrangement, static_cast<size_t>(state.range(0)));
    runTimed(state, which, [&] {
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

void BM_StereoProcessSettled(benchmark::State& state)
{
    settled(state, kStereo, stereoSettled);
}

void BM_StereoProcessChangingBoth(benchmark::State& state)
{
    ActiveProcessor p(kStereo, static_cast<size_t>(state.range(0)));
    p.changeEveryBlock();
    int which = 0;
    runTimed(state, stereoChanging, [&] {
        which ^= 1;
        p.setChange(which);
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

void BM_Surround71ProcessSettled(benchmark::State& state)
{
    settled(state, kSeven1, surroundSettled);
}

BENCHMARK(BM_StereoProcessSettled)->Arg(32)->Arg(512);
BENCHMARK(BM_StereoProcessChangingBoth)->Arg(32)->Arg(512);
BENCHMARK(BM_Surround71ProcessSettled)->Arg(32)->Arg(512);

}  // namespace
