// The multichannel bundle's process call, as a host calls it, per frame:
// stereo settled and with both parameters changing in every block, and 7.1
// settled, each as a ratio to the mono bundle's process call in the same
// state measured earlier in the same run (bench/process_bench.cpp), and to
// the floor (bench/floor.h). Two mono instances on a stereo track cost 2x.
// The bundle is $SHELVIX_STEREO_BUNDLE, else the one of this build: run it on
// the release preset's bundle too (bench/run-on-both-bundles.sh). A summary
// of the medians goes to stderr at exit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/call_sites.h"
#include "bench/floor.h"
#include "bench/vst3_processor.h"

namespace {

// A processor of the multichannel bundle in the arrangement, active and settled.
struct ActiveProcessor : bench::Vst3Processor {
    ActiveProcessor(SpeakerArrangement arrangement, size_t n)
        : Vst3Processor(bench::vst3Factory("SHELVIX_STEREO_BUNDLE", SHELVIX_STEREO_BUNDLE_DEFAULT), arrangement, n)
    {
    }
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

std::string subject(int which)
{
    return std::string("VST 3 multichannel, ") + kCases[which].name;
}

struct Results {
    ~Results()
    {
        bool header = false;
        for (int c = 0; c < caseCount; ++c)
            for (size_t n : {size_t{32}, size_t{512}}) {
                const double ns = medianNsPerSample(subject(c), n), mono = medianNsPerSample(kCases[c].mono, n);
                const double floorNs = floorNsPerSample(n);
                if (ns <= 0.0 || mono <= 0.0 || floorNs <= 0.0)
                    continue;
                if (!header)
                    std::fprintf(stderr, "\nmultichannel process() per frame, medians, against the mono call:\n");
                header = true;
                std::fprintf(stderr,
                             "  %-22s block %3zu: %.3f ns, %.2fx the mono call (target %.2fx), %.2fx the floor\n",
                             kCases[c].name, n, ns, ns / mono, kCases[c].target, ns / floorNs);
            }
    }
};
Results results;

template<class Body> void runTimed(benchmark::State& state, int which, Body body)
{
    const size_t n = static_cast<size_t>(state.range(0));
    const double perFrame = timePerSample(state, body, state.range(0), subject(which), "ns_per_frame");
    if (const double mono = medianNsPerSample(kCases[which].mono, n); mono > 0.0)
        state.counters["x_mono"] = perFrame / mono;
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
    settled(state, k71Music, surroundSettled);
}

BENCHMARK(BM_StereoProcessSettled)->Arg(32)->Arg(512);
BENCHMARK(BM_StereoProcessChangingBoth)->Arg(32)->Arg(512);
BENCHMARK(BM_Surround71ProcessSettled)->Arg(32)->Arg(512);

}  // namespace
