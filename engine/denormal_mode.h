// Flush-to-zero and denormals-are-zero for the duration of one process call:
// the decaying smoothers and filter memory would otherwise produce slow
// subnormal numbers. The caller's mode is put back bit by bit afterwards.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>

struct DenormalMode {
    uint32_t flushToZero;       // MXCSR bit 15
    uint32_t denormalsAreZero;  // MXCSR bit 6
};

// Both bits go in one write, and none when they already hold: each write of
// MXCSR stalls the pipeline, a cost per call that shows at small blocks. No
// arithmetic runs between the bits, so the effect is that of setting them
// one after the other.
inline DenormalMode denormalModeEnter()
{
    constexpr uint32_t ftz = 0x8000, daz = 0x40;
    const uint32_t csr = _mm_getcsr();
    const DenormalMode previous{csr & ftz, csr & daz};
    if ((csr | ftz | daz) != csr)
        _mm_setcsr(csr | ftz | daz);
    return previous;
}

inline void denormalModeLeave(DenormalMode previous)
{
    constexpr uint32_t ftz = 0x8000, daz = 0x40;
    const uint32_t csr = _mm_getcsr();
    const uint32_t restored = (csr & ~(ftz | daz)) | previous.flushToZero | previous.denormalsAreZero;
    if (restored != csr)
        _mm_setcsr(restored);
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

struct DenormalMode { };
inline DenormalMode denormalModeEnter()
{
    return {};
}
inline void denormalModeLeave(DenormalMode)
{
}

#endif
