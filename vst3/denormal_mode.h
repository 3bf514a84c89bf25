// Flush-to-zero and denormals-are-zero for the duration of one process call:
// the decaying smoothers and filter memory would otherwise produce slow
// subnormal numbers. The caller's mode is put back bit by bit afterwards.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>

struct DenormalMode {
    uint32_t flushToZero;        // MXCSR bit 15
    uint32_t denormalsAreZero;   // MXCSR bit 6
};

inline DenormalMode denormalModeEnter()
{
    constexpr uint32_t ftz = 0x8000, daz = 0x40;
    DenormalMode previous{_mm_getcsr() & ftz, _mm_getcsr() & daz};
    _mm_setcsr(_mm_getcsr() | ftz);
    _mm_setcsr(_mm_getcsr() | daz);
    return previous;
}

inline void denormalModeLeave(DenormalMode previous)
{
    constexpr uint32_t ftz = 0x8000, daz = 0x40;
    _mm_setcsr((_mm_getcsr() & ~ftz) | previous.flushToZero);
    _mm_setcsr((_mm_getcsr() & ~daz) | previous.denormalsAreZero);
}

#elif defined(__aarch64__)

// AArch64 has one bit for both: FPCR.FZ (bit 24).
struct DenormalMode {
    uint64_t flushToZero;
};

inline uint64_t readFpcr()
{
    uint64_t value;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(value));
    return value;
}

inline void writeFpcr(uint64_t value)
{
    __asm__ __volatile__("msr fpcr, %0" : : "r"(value));
}

inline DenormalMode denormalModeEnter()
{
    constexpr uint64_t fz = uint64_t{1} << 24;
    DenormalMode previous{readFpcr() & fz};
    writeFpcr(readFpcr() | fz);
    return previous;
}

inline void denormalModeLeave(DenormalMode previous)
{
    constexpr uint64_t fz = uint64_t{1} << 24;
    writeFpcr((readFpcr() & ~fz) | previous.flushToZero);
}

#else

struct DenormalMode {};
inline DenormalMode denormalModeEnter()
{
    return {};
}
inline void denormalModeLeave(DenormalMode) {}

#endif
