// The floor every benchmark is measured against: the bare first-order
// recurrence of the low-pass step, in the same operation order, with nothing
// around it. No bit-exact implementation can beat it. Its benchmarks are
// registered first (bench/CMakeLists.txt lists floor_bench.cpp first), so
// the others can report their time as a ratio to it, x_floor, in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

// ns per sample of a subject at a block size: the median of its runs so far
// (one per repetition), 0 when it has not run. A benchmark that records its
// runs under a subject's name lets a later one compare with it in the same run.
double medianNsPerSample(const std::string& subject, size_t blockSize);
void recordRun(const std::string& subject, size_t blockSize, double nsPerSample);

// The subject under which BM_FloorManyStreams records its runs.
inline constexpr char manyStreamsFloor[] = "floor, many streams";

inline double floorNsPerSample(size_t blockSize)
{
    return medianNsPerSample("floor", blockSize);
}
inline void recordFloor(size_t blockSize, double nsPerSample)
{
    recordRun("floor", blockSize, nsPerSample);
}

// Reports x_floor (per sample, against the floor at the same block size).
inline void reportFloorRatio(benchmark::State& state, size_t blockSize, double nsPerSample)
{
    const double floorNs = floorNsPerSample(blockSize);
    if (floorNs > 0.0)
        state.counters["x_floor"] = nsPerSample / floorNs;
}
