// The whole process() call of a bundle, as a host calls it, against the floor
// (bench/floor.h) and against engineProcess alone on the same block: the
// cost of the processor's frame (floating-point mode, the value exchange, the
// parameter queues, the buffers). Settled with no change, with a change of
// both parameters in every block, from a thread that has flush-to-zero on
// already, and 1,000 instances in turn as in a large session.
// The bundle is $SHELVIX_BUNDLE, else the one of this build: run it on the
// release preset's bundle too (bench/run-on-both-bundles.sh). A summary of
// the medians goes to stderr at exit, out of --benchmark_format=json output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_signals.h"
#include "bench/call_sites.h"
#include "bench/floor.h"
#include "bench/flush_to_zero.h"
#include "engine/engine.h"
#include "host/host_objects.h"
#include "host/memory_stream.h"
#include "host/module_loader.h"
#include "host/mono_block.h"
#include "host/parameter_changes.h"
#include "metadata/parameters.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr ParamID kCutoff = dataCutoffParameterId, kGain = dataGainParameterId;
// The two settings a change alternates between: plain values for the engine,
// normalized ones for the host's queues (the same points of the mapping).
constexpr float kCutoffHz[2] = {1000.0f, 2000.0f}, kGainDb[2] = {6.0f, -6.0f};
constexpr double kCutoffNormalized[2] = {0.5663233347786729, 0.6666666666666666};  // log(f/20)/log(1000)
constexpr double kGainNormalized[2] = {0.65, 0.35};

std::string bundlePath()
{
    if (const char* path = std::getenv("SHELVIX_BUNDLE"); path && *path)
        return path;
#ifdef SHELVIX_BUNDLE_DEFAULT
    return SHELVIX_BUNDLE_DEFAULT;
#else
    return "shelvix.vst3";
#endif
}

// The module, entered once for the whole run.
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

// A processor created, initialized and activated as a host does, at 1000 Hz
// and 6 dB, with one mono block of n samples ready to go.
class ActiveProcessor {
public:
    explicit ActiveProcessor(size_t n)
        : in_(noise(n))
        , out_(n)
        , block_(in_.data(), out_.data(), static_cast<int32_t>(n), &changes_)
    {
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
        SpeakerArrangement mono = kMono, monoOut = kMono;
        processor_->lpVtbl->setBusArrangements(processor_, &mono, 1, &monoOut, 1);
        component_->lpVtbl->activateBus(component_, kAudio, kInput, 0, 1);
        component_->lpVtbl->activateBus(component_, kAudio, kOutput, 0, 1);
        ProcessSetup setup{kRealtime, kSample32, static_cast<int32_t>(n), kSampleRate};
        processor_->lpVtbl->setupProcessing(processor_, &setup);
        const float state[2] = {kCutoffHz[0], kGainDb[0]};  // the 8-byte layout: Cutoff, then Gain
        host::MemoryStream stream(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(state),
                                                       reinterpret_cast<const uint8_t*>(state) + sizeof state));
        component_->lpVtbl->setState(component_, &stream);
        component_->lpVtbl->setActive(component_, 1);

        // Adopt the state and let the smoothers settle.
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

    void process() { processor_->lpVtbl->process(processor_, &block_.data); }
    // From now on every block carries one point per parameter at offset 0.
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
    float* out() { return out_.data(); }

private:
    host::HostContext context_;
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    std::vector<float> in_, out_;
    host::ParameterChanges changes_;  // a host passes its (empty) list every block
    host::MonoBlock block_;
};

// ns per sample of every run, for the summary of medians.
struct Results {
    enum { engine, call, callFlushing, engineChanging, callChanging, manyInstances, kinds };
    static constexpr const char* names[kinds] = {"engineProcess alone",        "process() settled",
                                                 "process(), flushing thread", "engineProcess, both changing",
                                                 "process(), both changing",   "process(), 1000 instances"};
    std::vector<double> runs[kinds][3];  // by block size index: 32, 64, 512

    static int blockIndex(int64_t n) { return n == 32 ? 0 : n == 64 ? 1 : 2; }
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    ~Results()
    {
        const int sizes[3] = {32, 64, 512};
        bool header = false;
        for (int kind = 0; kind < kinds; ++kind)
            for (int i = 0; i < 3; ++i) {
                const double ns = median(runs[kind][i]), floorNs = floorNsPerSample(static_cast<size_t>(sizes[i]));
                if (ns <= 0.0 || floorNs <= 0.0)
                    continue;
                if (!header)
                    std::fprintf(stderr, "\nper sample against the floor, medians (48 kHz):\n");
                header = true;
                std::fprintf(stderr, "  %-30s block %3d: %.3f ns, %.2fx the floor (%.1f ns per call over it)",
                             names[kind], sizes[i], ns, ns / floorNs, (ns - floorNs) * sizes[i]);
                const double streams = medianNsPerSample(manyStreamsFloor, static_cast<size_t>(sizes[i]));
                if (kind == manyInstances && streams > 0.0)
                    std::fprintf(stderr, ", %.2fx the floor of as many streams", ns / streams);
                std::fprintf(stderr, "\n");
            }
    }
};
Results results;

// Times body, which processes `samples` samples per call.
template<class Body> void runTimed(benchmark::State& state, int kind, int64_t samples, Body body)
{
    const TimedCalls timed = timeCallsFromQuietSite(state, body);
    const double perSample = timed.ns / (timed.calls * static_cast<double>(samples));
    state.counters["ns_per_call"] = timed.ns / timed.calls;
    state.counters["ns_per_sample"] = perSample;
    state.SetItemsProcessed(static_cast<int64_t>(timed.calls) * samples);
    reportFloorRatio(state, static_cast<size_t>(state.range(0)), perSample);
    results.runs[kind][Results::blockIndex(state.range(0))].push_back(perSample);
    recordRun(std::string("VST 3 ") + Results::names[kind], static_cast<size_t>(state.range(0)), perSample);
}

Engine settledEngine(size_t n, const float* in, float* out)
{
    Engine e;
    engineInit(&e);
    engineSetSampleRate(&e, static_cast<float>(kSampleRate));
    engineReset(&e);
    engineSetParameter(&e, engineParameterCutoff, kCutoffHz[0]);
    engineSetParameter(&e, engineParameterGain, kGainDb[0]);
    for (int i = 0; i < 2000; ++i)
        engineProcess(&e, &in, &out, n);
    return e;
}

void BM_EngineAlone(benchmark::State& state)
{
    const FlushToZero ftz;
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<float> in = noise(n);
    std::vector<float> out(n);
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    Engine e = settledEngine(n, in.data(), out.data());
    runTimed(state, Results::engine, state.range(0), [&] {
        engineProcess(&e, inputs, outputs, n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    });
}

void BM_ProcessCall(benchmark::State& state)
{
    ActiveProcessor p(static_cast<size_t>(state.range(0)));
    runTimed(state, Results::call, state.range(0), [&] {
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

// A host whose audio thread keeps flush-to-zero and denormals-are-zero on
// already: the call finds nothing to switch.
void BM_ProcessCallFlushingThread(benchmark::State& state)
{
    const FlushToZero ftz;
    ActiveProcessor p(static_cast<size_t>(state.range(0)));
    runTimed(state, Results::callFlushing, state.range(0), [&] {
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

void BM_EngineAloneChangingBoth(benchmark::State& state)
{
    const FlushToZero ftz;
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<float> in = noise(n);
    std::vector<float> out(n);
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    Engine e = settledEngine(n, in.data(), out.data());
    int which = 0;
    runTimed(state, Results::engineChanging, state.range(0), [&] {
        which ^= 1;
        engineSetParameter(&e, engineParameterCutoff, kCutoffHz[which]);
        engineSetParameter(&e, engineParameterGain, kGainDb[which]);
        engineProcess(&e, inputs, outputs, n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    });
}

void BM_ProcessCallChangingBoth(benchmark::State& state)
{
    ActiveProcessor p(static_cast<size_t>(state.range(0)));
    p.changeEveryBlock();
    int which = 0;
    runTimed(state, Results::callChanging, state.range(0), [&] {
        which ^= 1;
        p.setChange(which);
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

// range(1) instances, each with its own record, buffers and change list,
// processed one block each in turn: the caches hold little of one instance
// when its turn comes again, as in a large session.
void BM_ProcessManyInstances(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<ActiveProcessor>> instances;
    for (int64_t i = 0; i < state.range(1); ++i)
        instances.push_back(std::make_unique<ActiveProcessor>(n));
    runTimed(state, Results::manyInstances, state.range(0) * state.range(1), [&] {
        for (auto& p : instances)
            p->process();
        benchmark::ClobberMemory();
    });
    if (const double streams = medianNsPerSample(manyStreamsFloor, n); streams > 0.0)
        state.counters["x_streams_floor"] = state.counters["ns_per_sample"] / streams;
}

BENCHMARK(BM_EngineAlone)->Arg(32)->Arg(512);
BENCHMARK(BM_ProcessCall)->Arg(32)->Arg(512);
BENCHMARK(BM_ProcessCallFlushingThread)->Arg(32)->Arg(512);
BENCHMARK(BM_EngineAloneChangingBoth)->Arg(32)->Arg(512);
BENCHMARK(BM_ProcessCallChangingBoth)->Arg(32)->Arg(512);
BENCHMARK(BM_ProcessManyInstances)->Args({64, 1000});

}  // namespace
