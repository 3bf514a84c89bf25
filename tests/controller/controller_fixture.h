// An edit controller created through the bundle's factory, as a host makes
// one, and the few helpers its tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_objects.h"
#include "host/memory_stream.h"
#include "host/text.h"
#include "tests/support/bundle.h"
#include "tests/support/exact_numbers.h"
#include "tests/support/state_bytes.h"

namespace ctl {

// The IDs as a host sees them (deliberately not taken from the module's tables).
inline constexpr ParamID cutoff = 0x6a566fcd;
inline constexpr ParamID gain = 0x686af6ff;
// The position of 1000 Hz on the logarithmic scale from 20 to 20000 Hz: log(1000 / 20) / log(20000
// / 20).
inline constexpr double cutoffDefault = 0.5663233347786729;

using test::glibcMath;
using test::inf;
using test::nan;
using test::sameBits;

using test::stateBytes;
using test::stateBytesOfBits;

// Gives each test a fresh, initialized controller and owns its one reference. A test that releases
// c itself must set it to null, or TearDown would release it again.
class ControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        c = test::create<IEditController>(test::controllerCid(), Steinberg_Vst_IEditController_iid);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->lpVtbl->initialize(c, &context), kResultOk);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed, and then c may be null.
        if (!c)
            return;
        // The result is not checked, so a test may leave the controller already terminated.
        c->lpVtbl->terminate(c);
        // A count other than zero means that a test kept a reference it had queried or added.
        EXPECT_EQ(c->lpVtbl->release(c), 0u);
        EXPECT_EQ(context.queries, 0) << "the controller never calls its context";
    }

    double normalized(ParamID id) { return c->lpVtbl->getParamNormalized(c, id); }
    double toPlain(ParamID id, double value) { return c->lpVtbl->normalizedParamToPlain(c, id, value); }
    double toNormalized(ParamID id, double plain) { return c->lpVtbl->plainParamToNormalized(c, id, plain); }
    tresult set(ParamID id, double value) { return c->lpVtbl->setParamNormalized(c, id, value); }

    // Puts both parameters off their defaults, so that "unchanged" is visible.
    void moveOffDefaults()
    {
        ASSERT_EQ(set(cutoff, 0.25), kResultOk);
        ASSERT_EQ(set(gain, 0.75), kResultOk);
        // Read back rather than assumed: Cutoff passes through exp and log on its way, so 0.25
        // need not return with the same bits.
        before[0] = normalized(cutoff);
        before[1] = normalized(gain);
    }
    void expectUnchanged()
    {
        EXPECT_TRUE(sameBits(normalized(cutoff), before[0]));
        EXPECT_TRUE(sameBits(normalized(gain), before[1]));
    }

    std::string show(ParamID id, double value)
    {
        String128 text;
        EXPECT_EQ(c->lpVtbl->getParamStringByValue(c, id, value, text), kResultOk);
        return host::toUtf8(text);
    }
    double read(ParamID id, const std::string& text)
    {
        // Widens char by char, which gives correct UTF-16 for ASCII text only.
        std::u16string units(text.begin(), text.end());
        // A marker no test expects, so a call that reports success without writing its output is
        // noticed.
        double value = -12345;
        EXPECT_EQ(c->lpVtbl->getParamValueByString(c, id, units.data(), &value), kResultOk);
        return value;
    }

    // Has to outlive the controller, which is given its address; TearDown releases c before the
    // members are destroyed.
    host::HostContext context;
    IEditController* c = nullptr;
    // Cutoff first, then Gain, as moveOffDefaults recorded them; expectUnchanged means nothing
    // before that call.
    double before[2] = {};
};

}  // namespace ctl
