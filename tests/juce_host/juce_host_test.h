// What every JUCE host test shares: the bundle under test, and a fixture
// that fails the test if JUCE's hosting code asserted while it ran.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/juce_host/juce_plugin.h"
#include "tests/juce_host/juce_runtime.h"
#include "tests/juce_host/reference_plugin.h"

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

    // The bundle loaded twice: once in JUCE, once through our harness.
    // Call with ASSERT_NO_FATAL_FAILURE.
    static void loadInBoth(std::unique_ptr<hosted::JucePlugin>& juce, std::unique_ptr<reference::Plugin>& ours)
    {
        std::string error;
        juce = hosted::JucePlugin::create(bundlePath(), &error);
        ASSERT_TRUE(juce) << error;
        ours = reference::Plugin::create(bundlePath(), &error);
        ASSERT_TRUE(ours) << error;
    }
};

}  // namespace juce_host
