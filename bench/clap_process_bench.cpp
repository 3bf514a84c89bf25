// The CLAP module's process call, as a host calls it, against the floor
// (bench/floor.h): settled with an empty event list, and with both
// parameters automated by one PARAM_VALUE event each per block, at frame 0
// as the VST 3 build's changes come (and compared with its process call
// changing both, measured earlier in the same run) and in the middle of the
// block, where the call cuts the block in two. Then the multichannel
// edition, stereo and 7.1, per frame against the mono instance.
// The module is $SHELVIX_CLAP, else the one of this build: run it on the
// release preset's module too (bench/run-on-both-bundles.sh). A summary of
// the medians goes to stderr at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_settings.h"
#include "bench/bench_signals.h"
#include "bench/call_sites.h"
#include "bench/floor.h"
#include "clap_host/host_record.h"
#include "clap_host/module_file.h"
#include "clap_host/plugin_instance.h"
#include "clap_host/process_block.h"
#include "metadata/parameters.h"

namespace {

constexpr clap_id kCutoff = dataCutoffParameterId, kGain = dataGainParameterId;
// The settings a change alternates between, as the VST 3 benchmark's: Cutoff
// as its position on the logarithmic scale (the CLAP value), Gain in dB.
using bench::cutoffNormalized;
using bench::gainDb;

std::string modulePath()
{
    if (const char* path = std::getenv("SHELVIX_CLAP"); path && *path)
        return path;
    return SHELVIX_CLAP_DEFAULT;
}

// The module, initialised once for the whole run.
const clap_plugin_factory* factory()
{
    static std::unique_ptr<claphost::Module> module = [] {
        std::string error;
        auto opened = claphost::Module::open(modulePath(), &error);
        if (!opened || !opened->init()) {
            std::fprintf(stderr, "cannot load %s: %s\n", modulePath().c_str(), error.c_str());
            std::exit(1);
        }
        return opened;
    }();
    return module->factory();
}

// An instance at 1000 Hz and 6 dB, activated and processing, settled, with
// one block of n frames on each of its channels and its event list ready to
// go: the mono plug-in, or the multichannel one in one of its port
// configurations.
class ProcessingInstance {
public:
    static constexpr const char* multichannel = "example.velkaran.shelvix.stereo";

    explicit ProcessingInstance(uint32_t n, const char* id = nullptr, clap_id config = 0, uint32_t channels = 1)
        : block_(std::vector<uint32_t>{channels}, std::vector<uint32_t>{channels}, n)
    {
        std::string error;
        instance_ = claphost::Instance::create(factory(), host_, id, &error);
        if (!instance_ || (id && !instance_->selectPortConfig(config)))
            std::abort();
        const std::vector<float> in = noise(n + channels);
        for (uint32_t c = 0; c < channels; ++c)  // the inputs come first; each channel its own stretch
            std::copy_n(in.begin() + c, n, block_.channels[c].begin());
        claphost::InputEvents start;
        start.addParamValue(0, kCutoff, cutoffNormalized[0]);
        start.addParamValue(0, kGain, gainDb[0]);
        instance_->flush(start);
        if (!instance_->activate(bench::sampleRate, n, n) || !instance_->startProcessing())
            std::abort();
        block_.setEvents(&events_, nullptr);  // a host passes its (empty) list every block
        for (int i = 0; i < 2000; ++i)
            process();
    }

    void process() { instance_->plugin->process(instance_->plugin, &block_.process); }
    // From now on every block carries one event per parameter at this frame.
    void changeEveryBlock(uint32_t frame = 0)
    {
        events_.addParamValue(frame, kCutoff, cutoffNormalized[0]);
        events_.addParamValue(frame, kGain, gainDb[0]);
    }
    void setChange(int which)
    {
        reinterpret_cast<clap_event_param_value&>(events_.at(0)).value = cutoffNormalized[which];
        reinterpret_cast<clap_event_param_value&>(events_.at(1)).value = gainDb[which];
    }
    float* out() { return block_.outputPointers[0]; }

private:
    claphost::HostRecord host_;
    std::unique_ptr<claphost::Instance> instance_;
    claphost::InputEvents events_;
    claphost::ProcessBlock block_;
};

enum Kind { settled, changingAtStart, changingInTheMiddle, kinds };
const char* const names[kinds] = {"CLAP process settled", "CLAP process, both changing at frame 0",
                                  "CLAP process, both changing mid-block"};
const int sizes[] = {32, 512};

// The medians at exit, against the floor and against the VST 3 call.
struct Summary {
    ~Summary()
    {
        bool header = false;
        for (int kind = 0; kind < kinds; ++kind)
            for (int n : sizes) {
                const double ns = medianNsPerSample(names[kind], static_cast<size_t>(n));
                const double floorNs = floorNsPerSample(static_cast<size_t>(n));
                if (ns <= 0.0 || floorNs <= 0.0)
                    continue;
                if (!header)
                    std::fprintf(stderr, "\nCLAP, per sample against the floor, medians (48 kHz):\n");
                header = true;
                std::fprintf(stderr, "  %-40s block %3d: %.3f ns, %.3fx the floor", names[kind], n, ns, ns / floorNs);
                const double vst3 = medianNsPerSample("VST 3 process(), both changing", static_cast<size_t>(n));
                if (kind != settled && vst3 > 0.0)
                    std::fprintf(stderr, ", %.3fx the VST 3 call changing both", ns / vst3);
                std::fprintf(stderr, "\n");
            }
    }
} summary;

template<class Body> void runTimed(benchmark::State& state, Kind kind, Body body)
{
    const double perSample = timePerSample(state, body, state.range(0), names[kind]);
    if (kind != settled) {
        const double vst3 = medianNsPerSample("VST 3 process(), both changing", static_cast<size_t>(state.range(0)));
        if (vst3 > 0.0)
            state.counters["x_vst3"] = perSample / vst3;
    }
}

void BM_ClapProcessSettled(benchmark::State& state)
{
    ProcessingInstance p(static_cast<uint32_t>(state.range(0)));
    runTimed(state, settled, [&] {
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

void changingBoth(benchmark::State& state, Kind kind, uint32_t frame)
{
    ProcessingInstance p(static_cast<uint32_t>(state.range(0)));
    p.changeEveryBlock(frame);
    int which = 0;
    runTimed(state, kind, [&] {
        which ^= 1;
        p.setChange(which);
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    });
}

void BM_ClapProcessChangingBoth(benchmark::State& state)
{
    changingBoth(state, changingAtStart, 0);
}

void BM_ClapProcessChangingBothMidBlock(benchmark::State& state)
{
    changingBoth(state, changingInTheMiddle, static_cast<uint32_t>(state.range(0) / 2));
}

BENCHMARK(BM_ClapProcessSettled)->Arg(32)->Arg(512);
BENCHMARK(BM_ClapProcessChangingBoth)->Arg(32)->Arg(512);
BENCHMARK(BM_ClapProcessChangingBothMidBlock)->Arg(32)->Arg(512);

// The multichannel edition in its stereo and 7.1 configurations, per frame
// (all channels) against the mono instance's per-sample time measured above
// in the same run (x_mono), settled and with both parameters changing at
// frame 0 of every block.
void channelsRun(benchmark::State& state, clap_id config, uint32_t channels, bool changing)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    ProcessingInstance p(n, ProcessingInstance::multichannel, config, channels);
    if (changing)
        p.changeEveryBlock();
    int which = 0;
    auto body = [&] {
        if (changing)
            p.setChange(which ^= 1);
        p.process();
        benchmark::DoNotOptimize(p.out());
        benchmark::ClobberMemory();
    };
    const std::string subject =
        "CLAP multichannel, " + std::to_string(channels) + (changing ? " changing" : " settled");
    const double perFrame = timePerSample(state, body, state.range(0), subject, "ns_per_frame");
    const double mono = medianNsPerSample(names[changing ? changingAtStart : settled], n);
    if (mono > 0.0)
        state.counters["x_mono"] = perFrame / mono;
}

void BM_ClapStereoSettled(benchmark::State& state)
{
    channelsRun(state, 1, 2, false);
}
void BM_ClapStereoChangingBoth(benchmark::State& state)
{
    channelsRun(state, 1, 2, true);
}
void BM_ClapSurroundSettled(benchmark::State& state)
{
    channelsRun(state, 2, 8, false);
}

BENCHMARK(BM_ClapStereoSettled)->Arg(32)->Arg(512);
BENCHMARK(BM_ClapStereoChangingBoth)->Arg(512);
BENCHMARK(BM_ClapSurroundSettled)->Arg(32)->Arg(512);

}  // namespace
