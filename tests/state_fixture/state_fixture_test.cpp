// A saved state moves between platforms: every build loads the same committed
// file (Cutoff 500 Hz, Gain 6 dB as two little-endian floats), writes it back
// byte for byte, shows its values and filters with them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/parameter_changes.h"
#include "host/text.h"
#include "metadata/parameters.h"
#include "tests/support/bundle.h"
#include "tests/support/state_bytes.h"

namespace {

std::vector<uint8_t> readFixture()
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(SHELVIX_STATE_FIXTURE, "rb")) {
        uint8_t buffer[64];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

class StateFixture : public testing::Test {
protected:
    void SetUp() override
    {
        fixture = readFixture();
        ASSERT_EQ(fixture.size(), 8u) << "cannot read " << SHELVIX_STATE_FIXTURE;
        plugin = test::activeInstance(48000);
        ASSERT_TRUE(plugin);
    }

    std::string text(ParamID id)
    {
        IEditController* c = plugin->controller;
        String128 string{};
        EXPECT_EQ(c->lpVtbl->getParamStringByValue(c, id, c->lpVtbl->getParamNormalized(c, id), string), kResultOk);
        return host::toUtf8(string);
    }

    double plain(ParamID id)
    {
        IEditController* c = plugin->controller;
        return c->lpVtbl->normalizedParamToPlain(c, id, c->lpVtbl->getParamNormalized(c, id));
    }

    std::vector<float> render(const std::vector<float>& in, IParameterChanges* firstBlockChanges = nullptr)
    {
        std::vector<float> out(in.size());
        constexpr size_t block = 256;
        for (size_t at = 0; at < in.size(); at += block) {
            const int32_t n = static_cast<int32_t>(std::min(block, in.size() - at));
            EXPECT_EQ(plugin->process(&in[at], &out[at], n, at == 0 ? firstBlockChanges : nullptr), kResultOk);
        }
        return out;
    }

    std::vector<uint8_t> fixture;
    std::unique_ptr<host::PluginInstance> plugin;
};

TEST_F(StateFixture, HoldsThePlainValuesAsLittleEndianFloats)
{
    const std::vector<uint8_t> expected = {0x00, 0x00, 0xFA, 0x43, 0x00, 0x00, 0xC0, 0x40};
    EXPECT_EQ(fixture, expected);
}

// In the layout saves are written in: while that is the 8-byte one, the
// fixture's own bytes.
TEST_F(StateFixture, ProcessorWritesBackTheValuesItRead)
{
    ASSERT_TRUE(plugin->loadState(fixture));
    EXPECT_EQ(plugin->saveState(), test::savedStateBytes(500.0f, 6.0f));
}

TEST_F(StateFixture, ControllerShowsTheSavedValues)
{
    ASSERT_TRUE(plugin->loadState(fixture));
    EXPECT_NEAR(plain(dataCutoffParameterId), 500.0, 1e-9);
    EXPECT_NEAR(plain(dataGainParameterId), 6.0, 1e-12);
    // The text truncates, and the round trip through the logarithmic map lands
    // a hair below 500 with both glibc's and msvcrt's exp and log.
    EXPECT_EQ(text(dataCutoffParameterId), "499.99");
    EXPECT_EQ(text(dataGainParameterId), "6.00");
}

// The loaded state filters exactly as the same values sent as parameter
// changes do, and low frequencies come out 6 dB louder.
TEST_F(StateFixture, ProcessorFiltersWithTheLoadedValues)
{
    std::vector<float> in(48000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = i % 2400 < 1200 ? 0.5f : -0.5f;  // 20 Hz square wave: mostly below the cutoff

    ASSERT_TRUE(plugin->loadState(fixture));
    const std::vector<float> fromState = render(in);

    plugin = test::activeInstance(48000);
    ASSERT_TRUE(plugin);
    host::ParameterChanges changes({{dataCutoffParameterId, 0, plugin->plainToNormalized(dataCutoffParameterId, 500.0)},
                                    {dataGainParameterId, 0, plugin->plainToNormalized(dataGainParameterId, 6.0)}});
    const std::vector<float> fromChanges = render(in, &changes);
    EXPECT_EQ(fromState, fromChanges);

    // Settled, in the flat middle of a half period, the level is the gain.
    const float settled = fromState[in.size() - 2400 + 1100];
    EXPECT_NEAR(20 * std::log10(settled / 0.5), 6.0, 0.05);
}

}  // namespace
