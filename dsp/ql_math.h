// Single-precision approximations of the elementary functions the filters
// need. The filter coefficients are defined by these exact steps, so every
// line is one IEEE 754 single-precision operation in the order written:
// build with -ffp-contract=off and without -ffast-math, SSE only (no x87).
// No libm, no tables, no state: safe on the audio thread and any other.
#pragma once

#include <bit>
#include <cstdint>

// Bit pattern of a float as an unsigned integer, and back.
inline constexpr uint32_t ql_bits(float x)
{
    return std::bit_cast<uint32_t>(x);
}
inline constexpr float ql_from_bits(uint32_t b)
{
    return std::bit_cast<float>(b);
}

// Every constant is pinned to its bit pattern: a mistyped digit fails to compile.
inline constexpr uint32_t ql_rcp_seed = 0x7EF0E840u;
inline constexpr float ql_smallest_normal = 1.1754944e-38f;
inline constexpr uint32_t ql_sqrt_seed_offset = 0x3F82A127u;
inline constexpr uint32_t ql_sqrt_seed_base = 0x3F7D8FC7u;
inline constexpr float ql_pow2_floor = -126.0f;
inline constexpr float ql_pow2_c3 = 0.07944154f;
inline constexpr float ql_pow2_c2 = 0.22741129f;
inline constexpr float ql_pow2_c1 = 0.6931472f;
inline constexpr float ql_db_to_log2 = 0.1660964f;  // log2(10) / 20
inline constexpr float ql_half_pi = 1.5707964f;
inline constexpr float ql_sin_c3 = -0.05738534f;
inline constexpr float ql_sin_c5 = 0.11073982f;
inline constexpr float ql_inv_2pi = 0.15915494f;
inline constexpr float ql_pi = 3.1415927f;

static_assert(ql_bits(ql_smallest_normal) == 0x00800000u);
static_assert(ql_bits(ql_pow2_floor) == 0xC2FC0000u);
static_assert(ql_bits(ql_pow2_c3) == 0x3DA2B23Fu);
static_assert(ql_bits(ql_pow2_c2) == 0x3E68DE81u);
static_assert(ql_bits(ql_pow2_c1) == 0x3F317218u);
static_assert(ql_bits(ql_db_to_log2) == 0x3E2A152Du);
static_assert(ql_bits(ql_half_pi) == 0x3FC90FDBu);
static_assert(ql_bits(ql_sin_c3) == 0xBD6B0CE4u);
static_assert(ql_bits(ql_sin_c5) == 0x3DE2CB8Fu);
static_assert(ql_bits(ql_inv_2pi) == 0x3E22F983u);
static_assert(ql_bits(ql_pi) == 0x40490FDBu);

inline constexpr uint32_t ql_sign_mask = 0x80000000u;

inline float ql_abs(float x)
{
    return ql_from_bits(ql_bits(x) & ~ql_sign_mask);
}
inline bool ql_sign_set(float x)
{
    return (ql_bits(x) & ql_sign_mask) != 0;
}

// 1/x: a bit-level seed refined by two Newton steps r(2 - xr).
// ql_rcp(0) overflows to +infinity.
inline float ql_rcp(float x)
{
    float r = ql_from_bits(ql_rcp_seed - ql_bits(x));
    for (int i = 0; i < 2; ++i) {
        float p = x * r;
        float q = p * r;
        float s = r + r;
        r = s - q;
    }
    return r;
}

// Square root for x >= 0; zero, negatives and subnormals give 0.
// The input is scaled by 2^64 or 2^-64 when its exponent is far from 0 so
// that the seed and ql_rcp stay in range; the result is scaled back by the root.
inline float ql_sqrt(float x)
{
    if (ql_smallest_normal > x)
        return 0.0f;
    const uint32_t b = ql_bits(x);
    const uint32_t k = (b >> 29) & 3u;
    const uint32_t in_adjust = (0x200000E0u << (8u * k)) & 0xFF000000u;
    const uint32_t out_adjust = (0x100000F0u << (8u * k)) & 0xFF000000u;
    const uint32_t bs = b + in_adjust;
    const float y = ql_from_bits(bs);
    const float h = ql_rcp(y) * 0.5f;
    // Newton's step for the inverse root of 1/y converges to sqrt(y).
    float s = ql_from_bits((((bs - ql_sqrt_seed_offset) >> 1) + ql_sqrt_seed_base) & 0x7FFFFFFFu);
    for (int i = 0; i < 2; ++i) {
        float p = s * h;
        p = p * s;
        float d = 0.5f - p;
        d = d * s;
        s = s + d;
    }
    return ql_from_bits(ql_bits(s) - out_adjust);
}

// 2^x for x < 128: the power of two of floor(x) times a cubic of the fraction.
// Below -126 the result is 0.
inline float ql_pow2(float x)
{
    if (ql_pow2_floor > x)
        return 0.0f;
    int32_t i = static_cast<int32_t>(x);
    if (ql_sign_set(x))
        i = i - 1;  // -0 and negative integers too: f is then 1
    const float f = x - static_cast<float>(i);
    const float p = ql_from_bits(static_cast<uint32_t>(i + 127) << 23);
    float a = ql_pow2_c3 * f;
    a = a + ql_pow2_c2;
    a = a * f;
    const float g = f * p;
    a = a + ql_pow2_c1;
    a = a * g;
    return a + p;
}

// 10^(dB/20). ql_db2lin(0) is exactly 1.
inline float ql_db2lin(float db)
{
    return ql_pow2(ql_db_to_log2 * db);
}

// Exact floor of a finite x, by clearing the fraction bits.
inline float ql_floor(float x)
{
    const uint32_t b = ql_bits(x);
    const int32_t e = static_cast<int32_t>((b >> 23) & 0xFFu);
    int32_t n = 150 - e;
    if (n < 0)
        n = 0;
    if (n > 23)
        n = 23;
    uint32_t t = b & ~((1u << n) - 1u);
    if (e <= 126)
        t &= ql_sign_mask;  // |x| < 1 truncates to a signed zero
    const float trunc = ql_from_bits(t);
    const bool below = ql_sign_set(x) && ql_sign_set(x - trunc);
    return trunc - (below ? 1.0f : 0.0f);
}

// sin(2 pi x), x in turns: reduce to [0, 1), fold to a quarter wave and
// evaluate an odd polynomial in the angle.
inline float ql_sin2pi(float x)
{
    const float d = x - ql_floor(x);
    const float w = (d + d) - 1.0f;
    const float aw = ql_abs(w);
    const float z = ql_abs((aw + aw) - 1.0f);
    const float a = ql_half_pi - z * ql_half_pi;
    const float q = a * ql_sin_c5;
    float r = ql_sin_c3 - q;
    const float m = a * a;
    r = r * m;
    const float p = r + a;
    return ql_sign_set(w) ? p : -p;
}

inline float ql_cos2pi(float x)
{
    return ql_sin2pi(0.25f + x);
}

// tan x for 0 <= x <= 1.5676547 rad.
inline float ql_tan(float x)
{
    const float u = x * ql_inv_2pi;
    const float c = ql_cos2pi(u);
    const float s = ql_sin2pi(u);
    return s * ql_rcp(c);
}
