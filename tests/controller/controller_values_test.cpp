// Normalized and plain values through the controller: the conversions pass
// values through unclamped, setParamNormalized stores them adjusted.
#include <cmath>
#include <limits>

#include "tests/controller/controller_fixture.h"

namespace ctl {
namespace {

// Runs conversions and sets through the fixture's controller, with expectValue judging the
// conversion tables. The tests that set values first call moveOffDefaults and then compare with
// the values held before, so a stray write to another parameter shows. Unknown ids and NaN are
// refused without a change. The last test runs a second controller beside the fixture's to show
// that values belong to the instance.
void expectValue(double got, double want, bool libmBits)
{
    // Other math libraries may round exp and log differently, so these rows get four steps of the
    // double at want. Here want must be finite, since infinity would make the tolerance NaN.
    if (libmBits && !glibcMath)
        EXPECT_NEAR(got, want, 4 * std::abs(std::nextafter(want, inf) - want));
    else
        EXPECT_TRUE(sameBits(got, want)) << got << " instead of " << want;
}

TEST_F(ControllerTest, ConversionsFollowTheMapWithoutClamping)
{
    enum Way { toPlainValue, toNormalizedValue };
    struct Case {
        Way way;
        ParamID id;
        double in, out;
        bool libmBits = false;
    };
    // Gain is linear, -20 + 40 x n, so 0.4125 gives 16.5 - 20 = -3.5. Cutoff is 20 x 1000^n, so
    // 0.5 gives about 20 x 31.62 = 632.46. The way back takes a logarithm, hence minus infinity
    // for 0 and NaN for -5.
    const Case cases[] = {
        {toPlainValue, gain, 0.5, 0},
        {toPlainValue, gain, 0.4125, -3.5},
        {toPlainValue, gain, 0, -20},
        {toPlainValue, gain, 1, 20},
        {toPlainValue, gain, 1.5, 40},
        {toPlainValue, gain, -1, -60},
        {toPlainValue, gain, nan, nan},
        {toPlainValue, cutoff, 0, 20},
        {toPlainValue, cutoff, 0.5, 632.4555320336758, true},
        {toPlainValue, cutoff, cutoffDefault, 999.9999999999999, true},
        {toPlainValue, cutoff, 1, 19999.999999999996, true},
        {toPlainValue, cutoff, -inf, 0},
        {toNormalizedValue, gain, -3.5, 0.4125},
        {toNormalizedValue, gain, 50, 1.75},
        {toNormalizedValue, gain, -60, -1},
        {toNormalizedValue, cutoff, 1000, cutoffDefault, true},
        {toNormalizedValue, cutoff, 20, 0},
        {toNormalizedValue, cutoff, 20000, 1},
        {toNormalizedValue, cutoff, 0, -inf},
        {toNormalizedValue, cutoff, -5, nan},
        {toNormalizedValue, cutoff, inf, inf},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.way == toPlainValue ? "toPlain " : "toNormalized ") << std::hex << k.id
                                        << std::dec << " " << k.in);
        expectValue(k.way == toPlainValue ? toPlain(k.id, k.in) : toNormalized(k.id, k.in), k.out, k.libmBits);
    }
}

TEST_F(ControllerTest, SetParamNormalizedStoresTheAdjustedPlainValue)
{
    struct Case {
        ParamID id;
        double set;
        double read;  // getParamNormalized afterwards
    };
    // Infinities are accepted and end at 0 or 1, unlike NaN, which is refused.
    const Case cases[] = {
        {gain, 0.4125, 0.4125}, {gain, 1.5, 1},   {gain, -0.5, 0},   {gain, inf, 1},
        {gain, -inf, 0},        {gain, 0, 0},     {cutoff, -1, 0},   {cutoff, 2, 1},
        {cutoff, 0, 0},         {cutoff, inf, 1}, {cutoff, -inf, 0}, {cutoff, 1e300, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.id << std::dec << " " << k.set);
        moveOffDefaults();
        ASSERT_EQ(set(k.id, k.set), kResultOk);
        EXPECT_TRUE(sameBits(normalized(k.id), k.read)) << normalized(k.id);
        // The others keep their values.
        for (uint64_t other = 0; other < parameterCount; ++other)
            if (parameterRows[other].id != k.id)
                EXPECT_TRUE(sameBits(normalized(parameterRows[other].id), before[other])) << parameterRows[other].title;
    }
    // -3.5 dB itself is stored, not something near it.
    ASSERT_EQ(set(gain, 0.4125), kResultOk);
    EXPECT_TRUE(sameBits(toPlain(gain, normalized(gain)), -3.5));
    // Decimals are cut, not rounded, so a stored value just short of -3.5 would show as "-3.49".
    EXPECT_EQ(show(gain, normalized(gain)), "-3.50");
}

TEST_F(ControllerTest, SetParamNormalizedRefusesForeignIdsAndNaN)
{
    struct Case {
        ParamID id;
        double value;
    };
    const Case cases[] = {{0, 0.5}, {0xFFFFFFFF, 0.5}, {cutoff ^ 1, 0.5}, {cutoff, nan}, {gain, nan}, {gain, -nan}};
    // Once is enough: a refused set changes nothing, so each row is compared with the same
    // starting values.
    moveOffDefaults();
    for (const Case& k : cases) {
        EXPECT_EQ(set(k.id, k.value), kResultFalse) << std::hex << k.id;
        expectUnchanged();
    }
}

TEST_F(ControllerTest, ConversionsOfForeignIdsAnswerZero)
{
    for (ParamID id : {ParamID{0}, ParamID{0xFFFFFFFF}, ParamID{1}, gain + 1}) {
        // The input is not zero, so handing it back would fail. Zero alone does not prove a
        // refusal: Gain at 0.5 is also 0.
        EXPECT_TRUE(sameBits(toPlain(id, 0.5), 0)) << id;
        EXPECT_TRUE(sameBits(toNormalized(id, 1000), 0)) << id;
        EXPECT_TRUE(sameBits(normalized(id), 0)) << id;
    }
}

TEST_F(ControllerTest, EachControllerKeepsItsOwnValues)
{
    auto* second = test::create<IEditController>(test::controllerCid(), Steinberg_Vst_IEditController_iid);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->lpVtbl->initialize(second, &context), kResultOk);
    ASSERT_EQ(set(gain, 1), kResultOk);
    // Gain's default of 0 dB is (0 + 20) / 40 = 0.5; a store shared by both controllers would give
    // 1.
    EXPECT_TRUE(sameBits(second->lpVtbl->getParamNormalized(second, gain), 0.5));
    second->lpVtbl->terminate(second);
    EXPECT_EQ(second->lpVtbl->release(second), 0u);
}

}  // namespace
}  // namespace ctl
