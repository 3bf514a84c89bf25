// The shelf's block with the glide built for each vector width the module
// holds: 4 lanes (SSE2 on x86-64, NEON on AArch64) everywhere, and on x86-64
// 8 lanes (AVX2) and 16 lanes (AVX-512F), each in a function of its own
// built for that instruction set by a target attribute, so that the rest of
// the module stays SSE2 and runs on any x86-64. Every path gives the same
// bits (IEEE operations of the same order, no FMA: -ffp-contract=off and no
// FMA target); the CPU's features, read with CPUID once per instance, choose
// the path (engineGlideLanesChosen).
#pragma once

#include <cstddef>
#include <cstdint>

// The wider paths need an optimising build. Unoptimised, the lane helpers
// stay calls of their own, built for the baseline target, and a 256- or
// 512-bit vector passed or returned between them and AVX code crosses two
// different calling conventions. A debug build runs the 4-lane path alone.
#if defined(__x86_64__) && defined(__OPTIMIZE__)
#define SHELVIX_WIDE_GLIDES 1
#else
#define SHELVIX_WIDE_GLIDES 0
#endif

#if SHELVIX_WIDE_GLIDES
#include <cpuid.h>
#endif

#include "dsp/ql_ls1.h"
#include "dsp/ql_ls1_channels.h"

struct EngineGlidePath {
    const char* name;  // as the tests and the benchmarks report it
    uint8_t lanes;
};

#if SHELVIX_WIDE_GLIDES
inline constexpr EngineGlidePath engineGlidePaths[] = {{"SSE2", 4}, {"AVX2", 8}, {"AVX-512", 16}};
#elif defined(__x86_64__)
inline constexpr EngineGlidePath engineGlidePaths[] = {{"SSE2", 4}};
#elif defined(__aarch64__)
inline constexpr EngineGlidePath engineGlidePaths[] = {{"NEON", 4}};
#else
inline constexpr EngineGlidePath engineGlidePaths[] = {{"portable", 4}};
#endif

// The widest glide this CPU runs: the instruction set, and the operating
// system saving its registers (XCR0: SSE and AVX state, for AVX-512 also the
// mask and upper ZMM state).
inline uint8_t engineGlideLanesOfCpu()
{
#if SHELVIX_WIDE_GLIDES
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return 4;
    uint32_t xcr0, xcr0High;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 0x6u) != 0x6u || !__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return 4;
    if ((b & bit_AVX512F) && (xcr0 & 0xE6u) == 0xE6u)
        return 16;
    if (b & bit_AVX2)
        return 8;
#endif
    return 4;
}

// The path an instance takes: the widest this CPU runs, but 8 lanes where it
// has AVX-512 too. The 16-lane glide is slower than the 8-lane one on the
// AVX-512 machine measured (an AMD EPYC of CPUID family 26, Zen 5): a group
// of 16 is too much work in flight for the filter's and the smoothed values'
// chains to overlap (docs/performance.md). Its path stays built and tested,
// for processors where it pays.
inline uint8_t engineGlideLanesChosen()
{
    const uint8_t lanes = engineGlideLanesOfCpu();
    return lanes > 8 ? 8 : lanes;
}

#if SHELVIX_WIDE_GLIDES
// No FMA in either target: the products and sums stay two roundings.
__attribute__((target("avx2,no-fma"), noinline)) inline void engineProcessLanes8(ql_ls1_coeffs* c, ql_ls1_state* s,
                                                                                 const float* in, float* out, size_t n)
{
    ql_ls1_process_lanes<8>(c, s, in, out, n);
}

__attribute__((target("avx512f,avx512dq,avx512vl,avx2,no-fma"), noinline)) inline void
engineProcessLanes16(ql_ls1_coeffs* c, ql_ls1_state* s, const float* in, float* out, size_t n)
{
    ql_ls1_process_lanes<16>(c, s, in, out, n);
}

__attribute__((target("avx2,no-fma"), noinline)) inline void
engineProcessChannelsLanes8(ql_ls1_coeffs* c, ql_lp1_state* memory, size_t channels, const float* const* in,
                            float* const* out, size_t n)
{
    ql_ls1_process_channels_lanes<8>(c, memory, channels, in, out, n);
}

__attribute__((target("avx512f,avx512dq,avx512vl,avx2,no-fma"), noinline)) inline void
engineProcessChannelsLanes16(ql_ls1_coeffs* c, ql_lp1_state* memory, size_t channels, const float* const* in,
                             float* const* out, size_t n)
{
    ql_ls1_process_channels_lanes<16>(c, memory, channels, in, out, n);
}
#endif

// The shelf's block on the path of the given width; a width this build
// lacks takes the 4 lanes.
inline void engineProcessWithLanes(uint8_t lanes, ql_ls1_coeffs* c, ql_ls1_state* s, const float* in, float* out,
                                   size_t n)
{
#if SHELVIX_WIDE_GLIDES
    if (lanes == 16)
        return engineProcessLanes16(c, s, in, out, n);
    if (lanes == 8)
        return engineProcessLanes8(c, s, in, out, n);
#else
    (void)lanes;
#endif
    ql_ls1_process(c, s, in, out, n);
}

// The same for the channels of ql_ls1_process_channels.
inline void engineProcessChannelsWithLanes(uint8_t lanes, ql_ls1_coeffs* c, ql_lp1_state* memory, size_t channels,
                                           const float* const* in, float* const* out, size_t n)
{
#if SHELVIX_WIDE_GLIDES
    if (lanes == 16)
        return engineProcessChannelsLanes16(c, memory, channels, in, out, n);
    if (lanes == 8)
        return engineProcessChannelsLanes8(c, memory, channels, in, out, n);
#else
    (void)lanes;
#endif
    ql_ls1_process_channels(c, memory, channels, in, out, n);
}
