// ns per sample of engineProcess, settled and gliding (on each glide path of
// engine/engine_glide_paths.h that this CPU runs), against the floor
// (bench/floor.h); and, settled, the shelf without the engine's once-per-block
// check of the filter memory, to show what that check costs.
// Each engine benchmark reports x_floor, its time per sample over the floor's
// at the same block size; a summary of the ratios goes to stderr at exit, so
// that it stays out of --benchmark_format=json output.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_signals.h"
#include "bench/floor.h"
#include "bench/flush_to_zero.h"
#include "engine/engine.h"

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr size_t kBlockSizes[] = {32, 512, 4096};
constexpr size_t kBlockCount = sizeof(kBlockSizes) / sizeof(kBlockSizes[0]);
constexpr size_t kPathCount = sizeof(engineGlidePaths) / sizeof(engineGlidePaths[0]);

size_t blockIndex(size_t blockSize)
{
    for (size_t i = 0; i < kBlockCount; ++i)
        if (kBlockSizes[i] == blockSize)
            return i;
    return 0;
}

// Measured ns per sample of the last run of each benchmark, for the ratios.
struct Results {
    double settledNs[kBlockCount] = {};
    double uncheckedNs[kBlockCount] = {};
    double glidingNs[kPathCount][kBlockCount] = {};

    ~Results()
    {
        bool any = false;
        for (size_t i = 0; i < kBlockCount; ++i)
            any = any || settledNs[i] + glidingNs[0][i] > 0.0;
        if (!any)
            return;
        std::fprintf(stderr, "\nengineProcess / floor per sample (48 kHz):\n");
        for (size_t i = 0; i < kBlockCount; ++i) {
            const double floorNs = floorNsPerSample(kBlockSizes[i]);
            if (floorNs <= 0.0)
                continue;
            std::fprintf(stderr, "  block %4zu: floor %.3f ns", kBlockSizes[i], floorNs);
            if (settledNs[i] > 0.0)
                std::fprintf(stderr, ", settled %.3fx", settledNs[i] / floorNs);
            if (uncheckedNs[i] > 0.0)
                std::fprintf(stderr, " (without the memory check %.3fx)", uncheckedNs[i] / floorNs);
            for (size_t p = 0; p < kPathCount; ++p)
                if (glidingNs[p][i] > 0.0)
                    std::fprintf(stderr, ", gliding %s %.2fx", engineGlidePaths[p].name, glidingNs[p][i] / floorNs);
            std::fprintf(stderr, "\n");
        }
    }
};
Results results;

// Runs body once per benchmark iteration, timing the whole loop itself so
// that the ratio to the floor can be reported from inside the benchmark.
template<class Body> double runTimed(benchmark::State& state, size_t blockSize, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const auto stop = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
    const double samples = static_cast<double>(state.iterations()) * static_cast<double>(blockSize);
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    const double perSample = samples > 0.0 ? ns / samples : 0.0;
    state.counters["ns_per_sample"] = perSample;
    return perSample;
}

Engine preparedEngine(float cutoff, float gainDb)
{
    Engine e;
    engineInit(&e);
    engineSetParameter(&e, engineParameterCutoff, cutoff);
    engineSetParameter(&e, engineParameterGain, gainDb);
    engineSetSampleRate(&e, kSampleRate);
    engineReset(&e);
    return e;
}

// Parameters fixed: after the reset nothing glides. block(engine, in, out, n)
// filters one block; its time per sample goes to slot.
template<class Block> void runSettled(benchmark::State& state, double (&slot)[kBlockCount], Block block)
{
    const FlushToZero ftz;
    const size_t n = static_cast<size_t>(state.range(0));
    Engine e = preparedEngine(1000.0f, 6.0f);
    const std::vector<float> in = noise(n);
    std::vector<float> out(n);
    const double perSample = runTimed(state, n, [&] {
        block(&e, in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    });
    const size_t index = blockIndex(n);
    slot[index] = perSample;
    reportFloorRatio(state, n, perSample);
}

void BM_EngineSettled(benchmark::State& state)
{
    runSettled(state, results.settledNs,
               [](Engine* e, const float* in, float* out, size_t n) { engineProcess(e, &in, &out, n); });
}

// The same without engineProcess's check of the filter memory: the shelf's
// block alone.
void BM_EngineSettledUnchecked(benchmark::State& state)
{
    runSettled(state, results.uncheckedNs, [](Engine* e, const float* in, float* out, size_t n) {
        ql_ls1_process(&e->coeffs, &e->state, in, out, n);
    });
}

// Both parameters change before every block, so the cutoff, the prewarp
// frequency and the gain are always gliding (at 4096 samples each glide ends
// within the block, after about 1500 samples), on the glide path range(1).
void BM_EngineGliding(benchmark::State& state)
{
    const FlushToZero ftz;
    const size_t n = static_cast<size_t>(state.range(0));
    const EngineGlidePath path = engineGlidePaths[state.range(1)];
    if (path.lanes > engineGlideLanesOfCpu()) {
        state.SkipWithError((std::string("the ") + path.name + " path: this CPU lacks its instructions").c_str());
        return;
    }
    Engine e = preparedEngine(1000.0f, 6.0f);
    e.glideLanes = path.lanes;
    const std::vector<float> in = noise(n);
    std::vector<float> out(n);
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    bool high = false;
    const double perSample = runTimed(state, n, [&] {
        high = !high;
        engineSetParameter(&e, engineParameterCutoff, high ? 2000.0f : 1000.0f);
        engineSetParameter(&e, engineParameterGain, high ? -6.0f : 6.0f);
        engineProcess(&e, inputs, outputs, n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    });
    const size_t block = blockIndex(n);
    results.glidingNs[state.range(1)][block] = perSample;
    reportFloorRatio(state, n, perSample);
}

void blockSizes(benchmark::internal::Benchmark* b)
{
    for (size_t n : kBlockSizes)
        b->Arg(static_cast<int64_t>(n));
}

BENCHMARK(BM_EngineSettled)->Apply(blockSizes);
BENCHMARK(BM_EngineSettledUnchecked)->Apply(blockSizes);
BENCHMARK(BM_EngineGliding)->Apply([](benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "path"});
    for (size_t p = 0; p < kPathCount; ++p)
        for (size_t n : kBlockSizes)
            b->Args({static_cast<int64_t>(n), static_cast<int64_t>(p)});
});

}  // namespace
