// The engine at the defaults, as every format starts it: each row's default
// handed over, and nothing pending, since the engine's own defaults are the
// rows'.
#include <gtest/gtest.h>

#include <cstring>

#include "core/engine_defaults.h"
#include "tests/support/parameter_values.h"

namespace {

TEST(EngineAtDefaults, HoldsEachRowsDefaultWithNothingToFoldIn)
{
    Engine engine{};
    test::Values defaults = test::Values::fill(-1.0f);
    engineInitAtDefaults(&engine, defaults.asArray());
    EXPECT_EQ(defaults, test::Values::defaults());
    EXPECT_FALSE(engine.coeffs.changed) << "the engine's own defaults differ from the rows'";
    Engine bare{};
    engineInit(&bare);
    EXPECT_EQ(memcmp(&engine.coeffs, &bare.coeffs, sizeof bare.coeffs), 0);

    MultichannelEngine wide{};
    test::Values wideDefaults = test::Values::fill(-1.0f);
    engineInitAtDefaults(&wide, wideDefaults.asArray());
    EXPECT_EQ(wideDefaults, test::Values::defaults());
    EXPECT_EQ(memcmp(&wide.engine.coeffs, &bare.coeffs, sizeof bare.coeffs), 0);
}

}  // namespace
