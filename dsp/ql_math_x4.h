// Four-lane forms of the approximations that a low-pass glide needs on every
// sample (reciprocal, tangent). Each lane runs exactly the steps of its scalar
// counterpart in ql_math.h, as the same IEEE 754 single-precision operations,
// so every lane gives the scalar function's bits; branches become selects.
// GCC/Clang vector extensions: SSE2 on x86-64, NEON on AArch64.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "dsp/ql_math.h"

// The glide loop depends on these being inlined into it, so that its
// values stay in registers.
#define QL_HOT inline __attribute__((always_inline))

typedef float ql_f32x4 __attribute__((vector_size(16)));
typedef uint32_t ql_u32x4 __attribute__((vector_size(16)));
typedef int32_t ql_i32x4 __attribute__((vector_size(16)));

inline ql_f32x4 ql_splat_x4(float x)
{
    return ql_f32x4{x, x, x, x};
}
inline ql_u32x4 ql_bits_x4(ql_f32x4 x)
{
    return std::bit_cast<ql_u32x4>(x);
}
inline ql_f32x4 ql_from_bits_x4(ql_u32x4 b)
{
    return std::bit_cast<ql_f32x4>(b);
}

// Lane-wise mask ? a : b, where every mask lane is all ones or all zeros.
inline ql_u32x4 ql_select_x4(ql_i32x4 mask, ql_u32x4 a, ql_u32x4 b)
{
    const ql_u32x4 m = std::bit_cast<ql_u32x4>(mask);
    return (a & m) | (b & ~m);
}
inline ql_f32x4 ql_select_x4(ql_i32x4 mask, ql_f32x4 a, ql_f32x4 b)
{
    return ql_from_bits_x4(ql_select_x4(mask, ql_bits_x4(a), ql_bits_x4(b)));
}
inline ql_i32x4 ql_select_x4(ql_i32x4 mask, ql_i32x4 a, ql_i32x4 b)
{
    return std::bit_cast<ql_i32x4>(ql_select_x4(mask, std::bit_cast<ql_u32x4>(a), std::bit_cast<ql_u32x4>(b)));
}

inline ql_i32x4 ql_sign_set_x4(ql_f32x4 x)
{
    return std::bit_cast<ql_i32x4>(x) < ql_i32x4{0, 0, 0, 0};
}

// True if every lane of a comparison result is set.
inline bool ql_all_x4(ql_i32x4 mask)
{
#if defined(__SSE__)
    return _mm_movemask_ps(std::bit_cast<__m128>(mask)) == 0xF;
#elif defined(__aarch64__)
    return vminvq_u32(std::bit_cast<uint32x4_t>(mask)) != 0;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

// True if any lane of a comparison result is set.
inline bool ql_any_x4(ql_i32x4 mask)
{
#if defined(__SSE__)
    return _mm_movemask_ps(std::bit_cast<__m128>(mask)) != 0;
#elif defined(__aarch64__)
    return vmaxvq_u32(std::bit_cast<uint32x4_t>(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// Constants as whole vectors, so that they are loaded as memory operands
// instead of being broadcast from a scalar on every use.
constexpr ql_f32x4 ql_k_x4(float x)
{
    return ql_f32x4{x, x, x, x};
}
constexpr ql_u32x4 ql_k_x4(uint32_t x)
{
    return ql_u32x4{x, x, x, x};
}
constexpr ql_i32x4 ql_k_x4(int32_t x)
{
    return ql_i32x4{x, x, x, x};
}

inline ql_f32x4 ql_abs_x4(ql_f32x4 x)
{
    return ql_from_bits_x4(ql_bits_x4(x) & ql_k_x4(~ql_sign_mask));
}

QL_HOT ql_f32x4 ql_rcp_x4(ql_f32x4 x)
{
    ql_f32x4 r = ql_from_bits_x4(ql_k_x4(ql_rcp_seed) - ql_bits_x4(x));
    for (int i = 0; i < 2; ++i) {
        ql_f32x4 p = x * r;
        ql_f32x4 q = p * r;
        ql_f32x4 s = r + r;
        r = s - q;
    }
    return r;
}

QL_HOT ql_f32x4 ql_floor_x4(ql_f32x4 x)
{
    const ql_u32x4 b = ql_bits_x4(x);
    const ql_i32x4 e = std::bit_cast<ql_i32x4>((b >> 23) & ql_k_x4(0xFFu));
    ql_i32x4 n = ql_k_x4(150) - e;
    n = ql_select_x4(n < ql_k_x4(0), ql_k_x4(0), n);
    n = ql_select_x4(n > ql_k_x4(23), ql_k_x4(23), n);
    // 1 << n per lane without a variable shift (SSE2 has none): 2^n as a
    // float, converted exactly to its integer since n <= 23.
    const ql_f32x4 pow2n = ql_from_bits_x4(std::bit_cast<ql_u32x4>(n + ql_k_x4(127)) << 23);
    const ql_u32x4 one_shl_n = std::bit_cast<ql_u32x4>(__builtin_convertvector(pow2n, ql_i32x4));
    ql_u32x4 t = b & ~(one_shl_n - ql_k_x4(1u));
    t = ql_select_x4(e <= ql_k_x4(126), t & ql_k_x4(ql_sign_mask), t);
    const ql_f32x4 trunc = ql_from_bits_x4(t);
    const ql_i32x4 below = ql_sign_set_x4(x) & ql_sign_set_x4(x - trunc);
    return trunc - ql_select_x4(below, ql_k_x4(1.0f), ql_k_x4(0.0f));
}

// The steps of ql_sin2pi after the reduction to d = x - floor(x) in [0, 1).
QL_HOT ql_f32x4 ql_sin2pi_reduced_x4(ql_f32x4 d)
{
    const ql_f32x4 one = ql_k_x4(1.0f);
    const ql_f32x4 half_pi = ql_k_x4(ql_half_pi);
    const ql_f32x4 w = (d + d) - one;
    const ql_f32x4 aw = ql_abs_x4(w);
    const ql_f32x4 z = ql_abs_x4((aw + aw) - one);
    const ql_f32x4 a = half_pi - z * half_pi;
    const ql_f32x4 q = a * ql_k_x4(ql_sin_c5);
    ql_f32x4 r = ql_k_x4(ql_sin_c3) - q;
    const ql_f32x4 m = a * a;
    r = r * m;
    const ql_f32x4 p = r + a;
    // -p is a flip of the sign bit.
    return ql_from_bits_x4(ql_bits_x4(p) ^ (~ql_bits_x4(w) & ql_k_x4(ql_sign_mask)));
}

QL_HOT ql_f32x4 ql_sin2pi_x4(ql_f32x4 x)
{
    return ql_sin2pi_reduced_x4(x - ql_floor_x4(x));
}

QL_HOT ql_f32x4 ql_cos2pi_x4(ql_f32x4 x)
{
    return ql_sin2pi_x4(ql_k_x4(0.25f) + x);
}

QL_HOT ql_f32x4 ql_tan_x4(ql_f32x4 x)
{
    const ql_f32x4 u = x * ql_k_x4(ql_inv_2pi);
    ql_f32x4 c, s;
    if (ql_all_x4((u >= ql_k_x4(0.0f)) & (u < ql_k_x4(0.75f)))) {
        // Every angle the low-pass uses: u and 0.25 + u lie in [0, 1), where
        // ql_floor gives +0 and the reduction leaves them as they are. (For
        // u = -0 the reduction would give +0 instead of -0; both make w = -1.)
        c = ql_sin2pi_reduced_x4(ql_k_x4(0.25f) + u);
        s = ql_sin2pi_reduced_x4(u);
    } else {
        c = ql_cos2pi_x4(u);
        s = ql_sin2pi_x4(u);
    }
    return s * ql_rcp_x4(c);
}
