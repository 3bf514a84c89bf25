// The LV2 mono plug-in's run() as a host calls it, against the floor
// (bench/floor.h): settled, and with both control ports changing before
// every block (which the plug-in takes at the start of run(), as the VST 3
// build takes a change at offset 0). The bundle is $SHELVIX_LV2_BUNDLE, else
// the one of this build; bench/run-on-both-bundles.sh runs the release
// build's too. A summary of the medians goes to stderr at exit.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <lv2/core/lv2.h>

#include "bench/bench_settings.h"
#include "bench/bench_signals.h"
#include "bench/call_sites.h"
#include "bench/floor.h"
#include "lv2/plugin_data.h"
#include "metadata/parameters.h"

namespace {

std::string bundlePath()
{
    if (const char* path = std::getenv("SHELVIX_LV2_BUNDLE"); path && *path)
        return path;
    return SHELVIX_LV2_BUNDLE_DEFAULT;
}

// The mono plug-in's descriptor, from the module opened once for the run.
const LV2_Descriptor* descriptor()
{
    static const LV2_Descriptor* found = [] {
        const std::string binary = bundlePath() + "/" + dataLv2BinaryBaseName + ".so";
        void* module = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto entry = module ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(module, "lv2_descriptor")) : nullptr;
        const LV2_Descriptor* d = entry ? entry(0) : nullptr;
        if (!d) {
            std::fprintf(stderr, "cannot load %s: %s\n", binary.c_str(), dlerror());
            std::exit(1);
        }
        return d;
    }();
    return found;
}

// An instance at 1000 Hz and 6 dB, activated and settled, its ports on
// buffers of its own.
class RunningInstance {
public:
    explicit RunningInstance(uint32_t n)
        : in_(noise(n))
        , out_(n)
        , n_(n)
    {
        const LV2_Feature* const features[] = {nullptr};
        handle_ = descriptor()->instantiate(descriptor(), bench::sampleRate, bundlePath().c_str(), features);
        if (!handle_)
            std::abort();
        descriptor()->connect_port(handle_, lv2PortAudioInput, in_.data());
        descriptor()->connect_port(handle_, lv2PortAudioOutput, out_.data());
        for (uint32_t k = 0; k < parameterCount; ++k) {
            controls_[k] = bench::plainValues[0][k];
            descriptor()->connect_port(handle_, lv2PortFirstControl + k, &controls_[k]);
        }
        descriptor()->activate(handle_);
        for (int i = 0; i < 2000; ++i)
            run();
    }
    ~RunningInstance()
    {
        descriptor()->deactivate(handle_);
        descriptor()->cleanup(handle_);
    }
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

    void run() { descriptor()->run(handle_, n_); }
    void setValues(int which)
    {
        for (uint32_t k = 0; k < parameterCount; ++k)
            controls_[k] = bench::plainValues[which][k];
    }
    float* out() { return out_.data(); }

private:
    LV2_Handle handle_ = nullptr;
    std::vector<float> in_, out_;
    float controls_[parameterCount];
    uint32_t n_;
};

enum Kind { settled, changing, kinds };
constexpr const char* names[kinds] = {"LV2 run() settled", "LV2 run(), both changing"};

struct Summary {
    ~Summary()
    {
        bool header = false;
        for (int kind = 0; kind < kinds; ++kind)
            for (size_t n : {size_t{32}, size_t{512}}) {
                const double ns = medianNsPerSample(names[kind], n), floorNs = floorNsPerSample(n);
                if (ns <= 0.0 || floorNs <= 0.0)
                    continue;
                if (!header)
                    std::fprintf(stderr, "\nLV2, per sample against the floor, medians (48 kHz):\n");
                header = true;
                std::fprintf(stderr, "  %-30s block %3zu: %.3f ns, %.3fx the floor\n", names[kind], n, ns,
                             ns / floorNs);
            }
    }
} summary;

template<class Body> void runTimed(benchmark::State& state, Kind kind, Body body)
{
    const TimedCalls timed = timeCallsFromQuietSite(state, body);
    const size_t n = static_cast<size_t>(state.range(0));
    const double perSample = timed.ns / (timed.calls * static_cast<double>(n));
    state.counters["ns_per_sample"] = perSample;
    state.SetItemsProcessed(static_cast<int64_t>(timed.calls) * state.range(0));
    reportFloorRatio(state, n, perSample);
    recordRun(names[kind], n, perSample);
}

void BM_Lv2RunSettled(benchmark::State& state)
{
    RunningInstance p(static_cast<uint32_t>(state.range(0)));
    runTimed(state, settled, [&] {
        p.run();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

void BM_Lv2RunChangingBoth(benchmark::State& state)
{
    RunningInstance p(static_cast<uint32_t>(state.range(0)));
    int which = 0;
    runTimed(state, changing, [&] {
        which ^= 1;
        p.setValues(which);
        p.run();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

BENCHMARK(BM_Lv2RunSettled)->Arg(32)->Arg(512);
BENCHMARK(BM_Lv2RunChangingBoth)->Arg(32)->Arg(512);

}  // namespace
