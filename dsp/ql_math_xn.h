// Lane forms of the approximations that a low-pass glide needs on every
// sample (reciprocal, tangent), for 4, 8 or 16 lanes. Each lane runs exactly
// the steps of its scalar counterpart in ql_math.h, as the same IEEE 754
// single-precision operations, so every lane gives the scalar function's
// bits whatever the width; branches become selects.
// GCC/Clang vector extensions: 4 lanes build to SSE2 on x86-64 and NEON on
// AArch64; 8 and 16 lanes are meant for code inlined into a function built
// for AVX2 or AVX-512 (a target attribute), where they fill one register.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "dsp/ql_math.h"

// The 8- and 16-lane vectors pass only between inline functions inlined into
// a function built for their width, never across a call: GCC's notes on their
// calling convention do not apply. Not popped: GCC reports them at the end of
// the file that includes this one, where it instantiates the templates.
#pragma GCC diagnostic ignored "-Wpsabi"

// The glide loop depends on these being inlined into it, so that its
// values stay in registers (and are built for the target of that loop).
#define QL_HOT inline __attribute__((always_inline))

template<int W> struct ql_lanes;
template<> struct ql_lanes<4> {
    typedef float f32 __attribute__((vector_size(16)));
    typedef uint32_t u32 __attribute__((vector_size(16)));
    typedef int32_t i32 __attribute__((vector_size(16)));
};
template<> struct ql_lanes<8> {
    typedef float f32 __attribute__((vector_size(32)));
    typedef uint32_t u32 __attribute__((vector_size(32)));
    typedef int32_t i32 __attribute__((vector_size(32)));
};
template<> struct ql_lanes<16> {
    typedef float f32 __attribute__((vector_size(64)));
    typedef uint32_t u32 __attribute__((vector_size(64)));
    typedef int32_t i32 __attribute__((vector_size(64)));
};

template<int W> using ql_f32xn = typename ql_lanes<W>::f32;
template<int W> using ql_u32xn = typename ql_lanes<W>::u32;
template<int W> using ql_i32xn = typename ql_lanes<W>::i32;

typedef ql_f32xn<4> ql_f32x4;
typedef ql_u32xn<4> ql_u32x4;
typedef ql_i32xn<4> ql_i32x4;

// Every lane of V set to x. Over 4 lanes written lane by lane, which GCC
// turns into one broadcast (a vector from a scalar operand, V{} + x, it
// builds lane by lane at 16 lanes).
template<class V, class T> QL_HOT V ql_fill_xn(T x)
{
    if constexpr (sizeof(V) == 16)
        return V{x, x, x, x};
    V v;
    for (int i = 0; i < static_cast<int>(sizeof(V) / 4); ++i)
        v[i] = x;
    return v;
}
template<int W> QL_HOT ql_f32xn<W> ql_splat_xn(float x)
{
    return ql_fill_xn<ql_f32xn<W>>(x);
}
template<int W> QL_HOT ql_u32xn<W> ql_splat_xn(uint32_t x)
{
    return ql_fill_xn<ql_u32xn<W>>(x);
}
template<int W> QL_HOT ql_i32xn<W> ql_splat_xn(int32_t x)
{
    return ql_fill_xn<ql_i32xn<W>>(x);
}

template<class V> QL_HOT ql_u32xn<sizeof(V) / 4> ql_bits_xn(V x)
{
    return std::bit_cast<ql_u32xn<sizeof(V) / 4>>(x);
}
template<int W> QL_HOT ql_f32xn<W> ql_from_bits_xn(ql_u32xn<W> b)
{
    return std::bit_cast<ql_f32xn<W>>(b);
}

// Lane-wise mask ? a : b, where every mask lane is all ones or all zeros.
template<class V, class M> QL_HOT V ql_select_xn(M mask, V a, V b)
{
    typedef ql_u32xn<sizeof(V) / 4> U;
    const U m = std::bit_cast<U>(mask);
    return std::bit_cast<V>((std::bit_cast<U>(a) & m) | (std::bit_cast<U>(b) & ~m));
}

template<int W> QL_HOT ql_i32xn<W> ql_sign_set_xn(ql_f32xn<W> x)
{
    return std::bit_cast<ql_i32xn<W>>(x) < ql_splat_xn<W>(int32_t{0});
}

// True if every lane of a comparison result is set (4 lanes).
QL_HOT bool ql_all_x4(ql_i32x4 mask)
{
#if defined(__SSE__)
    return _mm_movemask_ps(std::bit_cast<__m128>(mask)) == 0xF;
#elif defined(__aarch64__)
    return vminvq_u32(std::bit_cast<uint32x4_t>(mask)) != 0;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

// True if any lane of a comparison result is set (4 lanes).
QL_HOT bool ql_any_x4(ql_i32x4 mask)
{
#if defined(__SSE__)
    return _mm_movemask_ps(std::bit_cast<__m128>(mask)) != 0;
#elif defined(__aarch64__)
    return vmaxvq_u32(std::bit_cast<uint32x4_t>(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// Comparisons over 8 or 16 lanes are taken as flags in floats, 1 where they
// hold and 0 elsewhere, built with the vector ?: operator, which GCC turns
// into compares and blends at every width (a comparison result held as a
// vector of integers it builds lane by lane at 16). The flags are folded by
// halves to 4 lanes, keeping the larger (any) or the smaller (all) of each
// pair.
template<bool Any, int W> QL_HOT ql_f32x4 ql_fold_flags_xn(ql_f32xn<W> flags)
{
    if constexpr (W == 4) {
        return flags;
    } else {
        ql_f32xn<W / 2> low, high;
        if constexpr (W == 8) {
            low = __builtin_shufflevector(flags, flags, 0, 1, 2, 3);
            high = __builtin_shufflevector(flags, flags, 4, 5, 6, 7);
        } else {
            low = __builtin_shufflevector(flags, flags, 0, 1, 2, 3, 4, 5, 6, 7);
            high = __builtin_shufflevector(flags, flags, 8, 9, 10, 11, 12, 13, 14, 15);
        }
        return ql_fold_flags_xn<Any, W / 2>(Any ? (low > high ? low : high) : (low < high ? low : high));
    }
}

template<int W> QL_HOT bool ql_any_flag_xn(ql_f32xn<W> flags)
{
    return ql_any_x4(ql_fold_flags_xn<true, W>(flags) == ql_f32x4{1.0f, 1.0f, 1.0f, 1.0f});
}

template<int W> QL_HOT bool ql_all_flags_xn(ql_f32xn<W> flags)
{
    return ql_all_x4(ql_fold_flags_xn<false, W>(flags) == ql_f32x4{1.0f, 1.0f, 1.0f, 1.0f});
}
template<int W> QL_HOT ql_f32xn<W> ql_abs_xn(ql_f32xn<W> x)
{
    return ql_from_bits_xn<W>(ql_bits_xn(x) & ql_splat_xn<W>(~ql_sign_mask));
}

template<int W> QL_HOT ql_f32xn<W> ql_rcp_xn(ql_f32xn<W> x)
{
    ql_f32xn<W> r = ql_from_bits_xn<W>(ql_splat_xn<W>(ql_rcp_seed) - ql_bits_xn(x));
    for (int i = 0; i < 2; ++i) {
        ql_f32xn<W> p = x * r;
        ql_f32xn<W> q = p * r;
        ql_f32xn<W> s = r + r;
        r = s - q;
    }
    return r;
}

template<int W> QL_HOT ql_f32xn<W> ql_floor_xn(ql_f32xn<W> x)
{
    typedef ql_i32xn<W> I;
    typedef ql_u32xn<W> U;
    const U b = ql_bits_xn(x);
    const I e = std::bit_cast<I>((b >> 23) & ql_splat_xn<W>(0xFFu));
    I n = ql_splat_xn<W>(int32_t{150}) - e;
    n = ql_select_xn(n < ql_splat_xn<W>(int32_t{0}), ql_splat_xn<W>(int32_t{0}), n);
    n = ql_select_xn(n > ql_splat_xn<W>(int32_t{23}), ql_splat_xn<W>(int32_t{23}), n);
    // 1 << n per lane without a variable shift (SSE2 has none): 2^n as a
    // float, converted exactly to its integer since n <= 23.
    const ql_f32xn<W> pow2n = ql_from_bits_xn<W>(std::bit_cast<U>(n + ql_splat_xn<W>(int32_t{127})) << 23);
    const U one_shl_n = std::bit_cast<U>(__builtin_convertvector(pow2n, I));
    U t = b & ~(one_shl_n - ql_splat_xn<W>(1u));
    t = ql_select_xn(e <= ql_splat_xn<W>(int32_t{126}), t & ql_splat_xn<W>(ql_sign_mask), t);
    const ql_f32xn<W> trunc = ql_from_bits_xn<W>(t);
    const I below = ql_sign_set_xn<W>(x) & ql_sign_set_xn<W>(x - trunc);
    return trunc - ql_select_xn(below, ql_splat_xn<W>(1.0f), ql_splat_xn<W>(0.0f));
}

// The steps of ql_sin2pi after the reduction to d = x - floor(x) in [0, 1).
template<int W> QL_HOT ql_f32xn<W> ql_sin2pi_reduced_xn(ql_f32xn<W> d)
{
    const ql_f32xn<W> one = ql_splat_xn<W>(1.0f);
    const ql_f32xn<W> half_pi = ql_splat_xn<W>(ql_half_pi);
    const ql_f32xn<W> w = (d + d) - one;
    const ql_f32xn<W> aw = ql_abs_xn<W>(w);
    const ql_f32xn<W> z = ql_abs_xn<W>((aw + aw) - one);
    const ql_f32xn<W> a = half_pi - z * half_pi;
    const ql_f32xn<W> q = a * ql_splat_xn<W>(ql_sin_c5);
    ql_f32xn<W> r = ql_splat_xn<W>(ql_sin_c3) - q;
    const ql_f32xn<W> m = a * a;
    r = r * m;
    const ql_f32xn<W> p = r + a;
    // -p is a flip of the sign bit.
    return ql_from_bits_xn<W>(ql_bits_xn(p) ^ (~ql_bits_xn(w) & ql_splat_xn<W>(ql_sign_mask)));
}

template<int W> QL_HOT ql_f32xn<W> ql_sin2pi_xn(ql_f32xn<W> x)
{
    return ql_sin2pi_reduced_xn<W>(x - ql_floor_xn<W>(x));
}

template<int W> QL_HOT ql_f32xn<W> ql_cos2pi_xn(ql_f32xn<W> x)
{
    return ql_sin2pi_xn<W>(ql_splat_xn<W>(0.25f) + x);
}

// Cosine and sine of angles outside the low-pass's range, out of the loop
// (by pointer: the same passing whatever target the caller is built for).
template<int W>
__attribute__((noinline, cold)) inline void ql_cos_sin2pi_xn(const ql_f32xn<W>* u, ql_f32xn<W>* c, ql_f32xn<W>* s)
{
    *c = ql_cos2pi_xn<W>(*u);
    *s = ql_sin2pi_xn<W>(*u);
}

// Below: every lane of x is known to be at most pi / 2, not NaN; then
// u < 0.75 on every lane, and only its sign is checked.
template<int W, bool Below = false> QL_HOT ql_f32xn<W> ql_tan_xn(ql_f32xn<W> x)
{
    const ql_f32xn<W> u = x * ql_splat_xn<W>(ql_inv_2pi);
    ql_f32xn<W> c, s;
    bool short_path;
    if constexpr (W == 4) {
        if constexpr (Below)
            short_path = ql_all_x4(u >= ql_splat_xn<W>(0.0f));
        else
            short_path = ql_all_x4((u >= ql_splat_xn<W>(0.0f)) & (u < ql_splat_xn<W>(0.75f)));
    } else {
        const ql_f32xn<W> one = ql_splat_xn<W>(1.0f), zero = ql_splat_xn<W>(0.0f);
        if constexpr (Below)
            short_path = ql_all_flags_xn<W>(u >= zero ? one : zero);
        else
            short_path = ql_all_flags_xn<W>(u >= zero ? (u < ql_splat_xn<W>(0.75f) ? one : zero) : zero);
    }
    if (short_path) {
        // Every angle the low-pass uses: u and 0.25 + u lie in [0, 1), where
        // ql_floor gives +0 and the reduction leaves them as they are. (For
        // u = -0 the reduction would give +0 instead of -0; both make w = -1.)
        c = ql_sin2pi_reduced_xn<W>(ql_splat_xn<W>(0.25f) + u);
        s = ql_sin2pi_reduced_xn<W>(u);
    } else {
        ql_f32xn<W> far_c, far_s;
        ql_cos_sin2pi_xn<W>(&u, &far_c, &far_s);
        c = far_c;
        s = far_s;
    }
    return s * ql_rcp_xn<W>(c);
}
