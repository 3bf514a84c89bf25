// ql_ls1_process computes a glide's coefficients ahead of the filter, four
// samples side by side, and the engine's wider paths 8 or 16; each must give
// the bits of the definition, the block update followed by ql_ls1_step on
// every sample, whatever the block sizes and wherever a glide starts, snaps
// or is interrupted. A path this CPU cannot run is skipped by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "dsp/ql_ls1.h"
#include "float_bits.h"
#include "glide_paths.h"

namespace {

// The reference the fast paths are measured against. The block update runs once per call, also for
// an empty block, as it does when a block of no frames takes up pending changes.
void processPerSample(ql_ls1_coeffs* c, ql_ls1_state* s, const float* in, float* out, size_t n)
{
    ql_ls1_update_coeffs_block(c);
    for (size_t i = 0; i < n; ++i)
        out[i] = ql_ls1_step(c, s, in[i]);
}

::testing::AssertionResult sameRecords(const ql_ls1_coeffs& a, const ql_ls1_state& as, const ql_ls1_coeffs& b,
                                       const ql_ls1_state& bs)
{
    // Every field up to the flag is a float; the padding after it is not compared.
    if (std::memcmp(&a, &b, offsetof(ql_ls1_coeffs, changed)) != 0 || a.changed != b.changed)
        return ::testing::AssertionFailure() << "coefficient records differ";
    // Comparing bits tells 0 from -0 and lets equal NaNs match, which == on floats would not.
    if (ql_bits(as.lp1_state.y_z1) != ql_bits(bs.lp1_state.y_z1) ||
        ql_bits(as.lp1_state.v_z1) != ql_bits(bs.lp1_state.v_z1))
        return ::testing::AssertionFailure() << "filter memories differ";
    return ::testing::AssertionSuccess();
}

// A fixed seed gives the same sequence on each run, so a failing run and block can be reproduced.
class Random {
public:
    explicit Random(uint64_t seed)
        : state_(seed)
    {
    }
    uint32_t next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits: the low bits of a generator modulo 2^64 repeat after short
        // periods, and callers take small remainders of the result.
        return static_cast<uint32_t>(state_ >> 33);
    }
    // 24 bits fit a float exactly, so the largest result stays below 1 and does not round up to
    // it.
    float uniform() { return static_cast<float>(next() & 0xFFFFFF) / 16777216.0f; }  // [0, 1)
    // Spreads evenly over the logarithm of the frequency from 20 Hz up to 20 kHz; a draw of 0.5
    // gives about 632 Hz.
    float cutoff() { return 20.0f * std::pow(1000.0f, uniform()); }
    float gainDb() { return -20.0f + 40.0f * uniform(); }
    // A quarter of the draws give 0 to 7 samples, a quarter 8 to 71, the rest 0 to 1499. Empty
    // blocks and blocks shorter than a group thus occur, and buffers of 1500 hold the largest.
    size_t blockSize()
    {
        switch (next() % 4) {
        case 0:
            return next() % 8;
        case 1:
            return 8 + next() % 64;
        default:
            return next() % 1500;
        }
    }

private:
    uint64_t state_;
};

struct Pair {
    ql_ls1_coeffs c;
    ql_ls1_state s;
};

class ShelfProcess : public ::testing::TestWithParam<std::tuple<EngineGlidePath, float>> {
protected:
    void SetUp() override
    {
        if (!cpuRunsGlidePath(path()))
            GTEST_SKIP() << glidePathSkipped(path());
    }
    static EngineGlidePath path() { return std::get<0>(GetParam()); }
    static void process(ql_ls1_coeffs* c, ql_ls1_state* s, const float* in, float* out, size_t n)
    {
        engineProcessWithLanes(path().lanes, c, s, in, out, n);
    }
};

TEST_P(ShelfProcess, EqualsTheDefinitionSampleBySample)
{
    const float fs = std::get<1>(GetParam());
    // Seeded by the rate alone, so every path meets the same changes and blocks at a given rate.
    Random rnd(static_cast<uint64_t>(fs));
    std::vector<float> in(1500), fast(1500), slow(1500);
    for (int run = 0; run < 20; ++run) {
        Pair a;
        ql_ls1_init(&a.c);
        ql_ls1_set_cutoff(&a.c, rnd.cutoff());
        ql_ls1_set_dc_gain_db(&a.c, rnd.gainDb());
        ql_ls1_set_sample_rate(&a.c, fs);
        ql_ls1_reset(&a.c, &a.s);
        // Copied after the reset, so both sides start from the same settled record and memory.
        Pair b = a;
        for (int block = 0; block < 60; ++block) {
            SCOPED_TRACE(::testing::Message() << "run " << run << " block " << block);
            // 0 to 2 change the cutoff, 3 both values, 4 to 6 the gain, 7 and 8 make tiny changes
            // and 9 resets. From 10 on the targets stay, so a running glide carries over into the
            // next block.
            const uint32_t what = rnd.next() % 16;
            float cutoff = a.c.cutoff;
            float gain = a.c.dc_gain;
            if (what < 4)
                cutoff = rnd.cutoff();
            if (what >= 3 && what < 7)
                gain = ql_db2lin(rnd.gainDb());
            if (what == 7)
                cutoff *= 1.0f + 0.0004f * (rnd.uniform() - 0.5f);  // snaps at once
            if (what == 8)
                gain *= 1.0f + 0.002f * (rnd.uniform() - 0.5f);
            for (Pair* p : {&a, &b}) {
                ql_ls1_set_cutoff(&p->c, cutoff);
                // Both sides get the same linear gain; an untouched one is the current target
                // written back.
                ql_ls1_set_dc_gain_lin(&p->c, gain);
                if (what == 9)
                    ql_ls1_reset(&p->c, &p->s);  // ends a glide
            }
            const size_t n = rnd.blockSize();
            for (size_t i = 0; i < n; ++i)
                in[i] = 2.0f * rnd.uniform() - 1.0f;
            process(&a.c, &a.s, in.data(), fast.data(), n);
            processPerSample(&b.c, &b.s, in.data(), slow.data(), n);
            for (size_t i = 0; i < n; ++i)
                ASSERT_PRED_FORMAT2(floatsIdentical, fast[i], slow[i]) << "sample " << i << " of " << n;
            // Checked after each block, so a difference in the carried state shows in the block
            // that caused it, even if no output sample has differed yet.
            ASSERT_TRUE(sameRecords(a.c, a.s, b.c, b.s));
        }
    }
}

// Each sample is read before its output is written, glide or not.
TEST_P(ShelfProcess, InPlaceEqualsOutOfPlace)
{
    Pair a;
    ql_ls1_init(&a.c);
    ql_ls1_set_sample_rate(&a.c, std::get<1>(GetParam()));
    ql_ls1_reset(&a.c, &a.s);
    Pair b = a;
    Random rnd(7);
    std::vector<float> in(700), out(700), buffer(700);
    for (int block = 0; block < 40; ++block) {
        // The four blocks between changes let a glide run on across block borders.
        if (block % 5 == 0) {
            const float cutoff = rnd.cutoff();
            const float gain = rnd.gainDb();
            for (Pair* p : {&a, &b}) {
                ql_ls1_set_cutoff(&p->c, cutoff);
                ql_ls1_set_dc_gain_db(&p->c, gain);
            }
        }
        const size_t n = rnd.blockSize() % 700;
        // The in-place run overwrote its buffer in the previous round, so both buffers are filled
        // anew with the same samples.
        for (size_t i = 0; i < n; ++i)
            in[i] = buffer[i] = 2.0f * rnd.uniform() - 1.0f;
        process(&a.c, &a.s, in.data(), out.data(), n);
        process(&b.c, &b.s, buffer.data(), buffer.data(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_PRED_FORMAT2(floatsIdentical, buffer[i], out[i]) << i;
        ASSERT_TRUE(sameRecords(a.c, a.s, b.c, b.s));
    }
}

std::string pathAndRate(const ::testing::TestParamInfo<ShelfProcess::ParamType>& p)
{
    // Test names take only letters, digits and underscores; without the cast to int, to_string
    // would write the rate with a decimal point.
    return glidePathTestName(std::get<0>(p.param)) + "_" + std::to_string(static_cast<int>(std::get<1>(p.param)));
}

INSTANTIATE_TEST_SUITE_P(PathsAndRates, ShelfProcess,
                         ::testing::Combine(::testing::ValuesIn(engineGlidePaths),
                                            ::testing::Values(44100.0f, 48000.0f, 96000.0f, 192000.0f)),
                         pathAndRate);

}  // namespace
