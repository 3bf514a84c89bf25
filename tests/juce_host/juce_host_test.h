// What every JUCE host test shares: the bundle under test, and a fixture
// that fails the test if JUCE's hosting code asserted while it ran.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/juce_host/juce_runtime.h"

namespace juce_host {

// The bundle named on the command line, else $SHELVIX_BUNDLE, else this build's.
const std::string& bundlePath();

class JuceHostTest : public testing::Test {
protected:
    void SetUp() override { hosted::takeAssertions(); }
    void TearDown() override
    {
        hosted::dispatchPendingMessages();
        for (const std::string& where : hosted::takeAssertions())
            ADD_FAILURE() << "JUCE's hosting code asserted in " << where;
    }
};

}  // namespace juce_host
