// The floor at each block size the benchmarks use, for one stream and for
// many streams in turn (each with its own buffers and state, as the many
// processors of a large session have).
#include "bench/floor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_signals.h"
#include "bench/flush_to_zero.h"
#include "engine/engine.h"

namespace {

// By subject and block size. Never destroyed: the summaries printed at exit still read it.
std::map<std::pair<std::string, size_t>, std::vector<double>>& recordedRuns()
{
    static auto* runs = new std::map<std::pair<std::string, size_t>, std::vector<double>>;
    return *runs;
}

struct FloorCoeffs {
    float coef_x, coef_v, cutoff_rcp;
};

// The low-pass step alone, state in locals for the loop.
__attribute__((noinline)) void floorProcess(FloorCoeffs c, ql_lp1_state* s, const float* in, float* out, size_t n)
{
    ql_lp1_state local = *s;
    for (size_t i = 0; i < n; ++i)
        out[i] = ql_lp1_step_with(c.coef_x, c.coef_v, c.cutoff_rcp, &local, in[i]);
    *s = local;
}

// The coefficients of a settled 1 kHz, +6 dB shelf at 48 kHz.
FloorCoeffs shelfCoeffs()
{
    Engine e;
    engineInit(&e);
    engineSetParameter(&e, engineParameterCutoff, 1000.0f);
    engineSetParameter(&e, engineParameterGain, 6.0f);
    engineSetSampleRate(&e, 48000.0f);
    engineReset(&e);
    return {e.coeffs.lp1.coef_x, e.coeffs.lp1.coef_v, e.coeffs.lp1.cutoff_rcp};
}

struct Stream {
    explicit Stream(size_t n)
        : in(noise(n))
        , out(n)
    {
    }
    ql_lp1_state state{0.0f, 0.0f};
    std::vector<float> in, out;
};

void BM_Floor(benchmark::State& state)
{
    const FlushToZero ftz;
    const size_t n = static_cast<size_t>(state.range(0));
    const FloorCoeffs c = shelfCoeffs();
    Stream s(n);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        floorProcess(c, &s.state, s.in.data(), s.out.data(), n);
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double perSample = ns / (static_cast<double>(state.iterations()) * static_cast<double>(n));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_sample"] = perSample;
    recordFloor(n, perSample);
}

// range(1) streams of range(0) samples each, one block of each in turn.
void BM_FloorManyStreams(benchmark::State& state)
{
    const FlushToZero ftz;
    const size_t n = static_cast<size_t>(state.range(0));
    const FloorCoeffs c = shelfCoeffs();
    std::vector<Stream> streams(static_cast<size_t>(state.range(1)), Stream(n));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (Stream& s : streams)
            floorProcess(c, &s.state, s.in.data(), s.out.data(), n);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double samples = static_cast<double>(state.iterations()) * static_cast<double>(n * streams.size());
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["ns_per_sample"] = ns / samples;
    reportFloorRatio(state, n, ns / samples);
    recordRun(manyStreamsFloor, n, ns / samples);
}

BENCHMARK(BM_Floor)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_FloorManyStreams)->Args({64, 1000});

}  // namespace

double medianNsPerSample(const std::string& subject, size_t blockSize)
{
    auto found = recordedRuns().find({subject, blockSize});
    if (found == recordedRuns().end() || found->second.empty())
        return 0.0;
    std::vector<double> runs = found->second;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

void recordRun(const std::string& subject, size_t blockSize, double nsPerSample)
{
    recordedRuns()[{subject, blockSize}].push_back(nsPerSample);
}
