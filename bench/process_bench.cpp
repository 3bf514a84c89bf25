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

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_settings.h"
#include "bench/bench_signals.h"
#include "bench/call_sites.h"
#include "bench/floor.h"
#include "bench/flush_to_zero.h"
#include "bench/vst3_processor.h"
#include "engine/engine.h"

namespace {

using bench::cutoffHz;
using bench::gainDb;

#ifndef SHELVIX_BUNDLE_DEFAULT
#define SHELVIX_BUNDLE_DEFAULT "shelvix.vst3"
#endif

// A mono processor of the bundle, active and settled.
struct ActiveProcessor : bench::Vst3Processor {
    explicit ActiveProcessor(size_t n)
        : Vst3Processor(bench::vst3Factory("SHELVIX_BUNDLE", SHELVIX_BUNDLE_DEFAULT), kMono, n)
    {
    }
};

// The summary of medians, from the runs recorded under each kind's subject.
struct Results {
    enum { engine, call, callFlushing, engineChanging, callChanging, manyInstances, kinds };
    static constexpr const char* names[kinds] = {"engineProcess alone",        "process() settled",
                                                 "process(), flushing thread", "engineProcess, both changing",
                                                 "process(), both changing",   "process(), 1000 instances"};
    static std::string subject(int kind) { return std::string("VST 3 ") + names[kind]; }

    ~Results()
    {
        const size_t sizes[3] = {32, 64, 512};
        bool header = false;
        for (int kind = 0; kind < kinds; ++kind)
            for (size_t n : sizes) {
                const double ns = medianNsPerSample(subject(kind), n), floorNs = floorNsPerSample(n);
                if (ns <= 0.0 || floorNs <= 0.0)
                    continue;
                if (!header)
                    std::fprintf(stderr, "\nper sample against the floor, medians (48 kHz):\n");
                header = true;
                std::fprintf(stderr, "  %-30s block %3zu: %.3f ns, %.2fx the floor (%.1f ns per call over it)",
                             names[kind], n, ns, ns / floorNs, (ns - floorNs) * static_cast<double>(n));
                const double streams = medianNsPerSample(manyStreamsFloor, n);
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
    timePerSample(state, body, samples, Results::subject(kind));
}

Engine settledEngine(size_t n, const float* in, float* out)
{
    Engine e;
    engineInit(&e);
    engineSetSampleRate(&e, static_cast<float>(bench::sampleRate));
    engineReset(&e);
    engineSetParameter(&e, engineParameterCutoff, cutoffHz[0]);
    engineSetParameter(&e, engineParameterGain, gainDb[0]);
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
        engineSetParameter(&e, engineParameterCutoff, cutoffHz[which]);
        engineSetParameter(&e, engineParameterGain, gainDb[which]);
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
