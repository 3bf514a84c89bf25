// Where the benchmark's own calling loop lies can decide what a call into a
// module costs. On the AMD Zen 5 measured, a call site and the entry it calls
// whose addresses meet in the branch predictor's tables cost about 45 ns per
// call (1.45x the floor for a settled 32-frame block), for the whole life of
// the process. Whether they meet depends on where the loader maps the module
// relative to the program, at page granularity: for a given pair of builds, in
// one mapping of four, or never (docs/performance.md, "From process to
// process"). Nothing in the module's data or its placement on the heap or the
// stack plays a part, and a host meets the same at random with its own code.
// The benchmarks measure the module, so they call it from whichever of four
// copies of the calling loop, 1 KiB apart, runs fastest in a short trial.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/floor.h"

namespace call_sites {

inline constexpr size_t callsPerIteration = 8;
inline constexpr size_t trialCalls = 16;
inline constexpr int trialRounds = 3;

// One copy of the loop: body inlined, so its calls lie inside the copy.
template<int Site, class Body> __attribute__((noinline, aligned(1024))) void callFromSite(Body* body, size_t calls)
{
    for (size_t i = 0; i < calls; ++i)
        (*body)();
}

template<class Body> using SiteLoop = void (*)(Body*, size_t);
template<class Body>
inline constexpr SiteLoop<Body> siteLoops[] = {callFromSite<0, Body>, callFromSite<1, Body>, callFromSite<2, Body>,
                                               callFromSite<3, Body>};
inline constexpr int siteCount = 4;

template<class Body> double trialNs(SiteLoop<Body> loop, Body* body)
{
    double best = 0.0;
    for (int round = 0; round < trialRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        loop(body, trialCalls);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (round == 0 || ns < best)
            best = ns;
    }
    return best;
}

}  // namespace call_sites

struct TimedCalls {
    double calls;  // calls of the body timed
    double ns;     // the time they took
};

// Times body over the benchmark's loop, called from the quietest site. The
// counter site_spread is the slowest site's trial time over the fastest's:
// above about 1.3 the sites collided.
template<class Body> TimedCalls timeCallsFromQuietSite(benchmark::State& state, Body& body)
{
    using namespace call_sites;
    int quiet = 0;
    double fastest = 0.0, slowest = 0.0;
    for (int site = 0; site < siteCount; ++site) {
        const double ns = trialNs(siteLoops<Body>[site], &body);
        if (site == 0 || ns < fastest) {
            fastest = ns;
            quiet = site;
        }
        if (ns > slowest)
            slowest = ns;
    }
    const SiteLoop<Body> loop = siteLoops<Body>[quiet];
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        loop(&body, callsPerIteration);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["site_spread"] = fastest > 0.0 ? slowest / fastest : 0.0;
    return {static_cast<double>(state.iterations()) * static_cast<double>(callsPerIteration), ns};
}

// ns per sample of body, which makes `samples` samples (or frames) per call
// on blocks of state.range(0), timed as above. Sets the counters ns_per_call,
// `unit` and x_floor and the items processed, and records the run under
// `subject` (bench/floor.h).
template<class Body>
double timePerSample(benchmark::State& state, Body& body, int64_t samples, const std::string& subject,
                     const char* unit = "ns_per_sample")
{
    const TimedCalls timed = timeCallsFromQuietSite(state, body);
    const double perSample = timed.ns / (timed.calls * static_cast<double>(samples));
    const size_t blockSize = static_cast<size_t>(state.range(0));
    state.counters["ns_per_call"] = timed.ns / timed.calls;
    state.counters[unit] = perSample;
    state.SetItemsProcessed(static_cast<int64_t>(timed.calls) * samples);
    reportFloorRatio(state, blockSize, perSample);
    recordRun(subject, blockSize, perSample);
    return perSample;
}
