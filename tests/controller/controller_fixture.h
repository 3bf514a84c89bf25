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
#include "metadata/parameters.h"
#include "tests/support/bundle.h"
#include "tests/support/exact_numbers.h"
#include "tests/support/state_bytes.h"

namespace ctl {

// The IDs as a host sees them; tests/parameters holds the rows to the
// published values.
inline constexpr ParamID cutoff = dataCutoffParameterId;
inline constexpr ParamID gain = dataGainParameterId;
// A position in 0..1, not a frequency.
inline constexpr double cutoffDefault = 0.5663233347786729;

using test::glibcMath;
using test::inf;
using test::nan;
using test::sameBits;

using test::stateBytes;
using test::stateBytesOfBits;

// Each test gets a fresh, initialized controller and owns its single reference through c. A test
// that releases the controller itself must set c to null, or TearDown would use it again.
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
        // TearDown also runs when an ASSERT in SetUp fails, so c may still be null here.
        if (!c)
            return;
        c->lpVtbl->terminate(c);
        // The count must reach 0, so a test that queries a further interface has to release it
        // before it ends.
        EXPECT_EQ(c->lpVtbl->release(c), 0u);
        // Checked after the release, so that calls made during terminate and destruction count
        // too.
        EXPECT_EQ(context.queries, 0) << "the controller never calls its context";
    }

    double normalized(ParamID id) { return c->lpVtbl->getParamNormalized(c, id); }
    double toPlain(ParamID id, double value) { return c->lpVtbl->normalizedParamToPlain(c, id, value); }
    double toNormalized(ParamID id, double plain) { return c->lpVtbl->plainParamToNormalized(c, id, plain); }
    tresult set(ParamID id, double value) { return c->lpVtbl->setParamNormalized(c, id, value); }

    // Puts every parameter off its default, so that "unchanged" is visible.
    void moveOffDefaults()
    {
        // A default of 0.5 or less moves to 0.75, a higher one to 0.25: Gain goes from 0.5 to
        // 0.75, which is +10 dB. The value is read back from the controller, so before holds what
        // it really shows.
        for (uint64_t k = 0; k < parameterCount; ++k) {
            const double off = parameterRows[k].defNormalized <= 0.5 ? 0.75 : 0.25;
            ASSERT_EQ(set(parameterRows[k].id, off), kResultOk);
            before[k] = normalized(parameterRows[k].id);
        }
    }
    // Needs moveOffDefaults earlier in the same test; without it before is all zeros.
    void expectUnchanged()
    {
        for (uint64_t k = 0; k < parameterCount; ++k)
            EXPECT_TRUE(sameBits(normalized(parameterRows[k].id), before[k])) << parameterRows[k].title;
    }

    std::string show(ParamID id, double value)
    {
        String128 text;
        EXPECT_EQ(c->lpVtbl->getParamStringByValue(c, id, value, text), kResultOk);
        return host::toUtf8(text);
    }
    double read(ParamID id, const std::string& text)
    {
        // Each char becomes one UTF-16 unit, which is right for ASCII text only.
        std::u16string units(text.begin(), text.end());
        // A value outside any expected result, so a success that writes nothing is noticed by the
        // caller's comparison.
        double value = -12345;
        EXPECT_EQ(c->lpVtbl->getParamValueByString(c, id, units.data(), &value), kResultOk);
        return value;
    }

    host::HostContext context;
    IEditController* c = nullptr;
    // Indexed like parameterRows, not by ParamID.
    double before[parameterCount] = {};  // by row position
};

}  // namespace ctl
