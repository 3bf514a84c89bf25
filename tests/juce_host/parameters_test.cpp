// The two parameters as JUCE shows them, against what the controller gives
// through our harness. JUCE keeps values as floats: it passes a float to the
// controller and rounds what comes back to float.
#include <cmath>
#include <cstring>

#include "tests/juce_host/juce_host_test.h"
#include "tests/juce_host/juce_plugin.h"
#include "tests/juce_host/reference_plugin.h"
#include "tests/juce_host/script.h"

namespace juce_host {
namespace {

// Stricter than == in one way and looser in another: 0.0 and -0.0 differ because their bits do,
// while two NaNs count as equal whatever their payload.
bool sameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

class Parameters : public JuceHostTest {
protected:
    void SetUp() override
    {
        // The base class goes first: it discards assertions logged earlier, so what loading the
        // bundle triggers is charged to this test.
        JuceHostTest::SetUp();
        // A failed ASSERT inside loadInBoth returns only from that function. This wrapper makes it
        // end SetUp too, and GoogleTest then skips the test body, which would otherwise use null
        // pointers.
        ASSERT_NO_FATAL_FAILURE(loadInBoth(juce, harness));
    }

    // Two separate instances of the same bundle, so a value set in one does not appear in the
    // other.
    std::unique_ptr<hosted::JucePlugin> juce;
    std::unique_ptr<reference::Plugin> harness;
};

TEST_F(Parameters, MatchTheControllersInfoInOrder)
{
    const auto shown = juce->parameters();
    const auto facts = harness->parameters();
    // Both sizes must hold before the loop indexes the two lists side by side.
    ASSERT_EQ(shown.size(), parameterCount);
    ASSERT_EQ(facts.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(facts[i].title);
        EXPECT_EQ(shown[i].id, std::to_string(facts[i].id));
        EXPECT_EQ(shown[i].name, facts[i].title);
        EXPECT_EQ(shown[i].label, facts[i].units);
        // The controller's double is rounded to float first, since JUCE holds no more precision
        // than that.
        EXPECT_TRUE(sameFloat(shown[i].defaultValue, static_cast<float>(facts[i].defaultNormalized)));
        EXPECT_EQ(shown[i].automatable, facts[i].canAutomate);
        EXPECT_EQ(facts[i].stepCount, 0);
        EXPECT_FALSE(shown[i].discrete) << "a continuous parameter";
    }
}

// Compares with the parameter table instead of a running controller, so a mistake that JUCE and
// the controller both repeat still shows.
TEST_F(Parameters, HaveTheRowsNamesUnitsAndDefaults)
{
    const auto shown = juce->parameters();
    ASSERT_EQ(shown.size(), parameterCount);
    for (uint64_t k = 0; k < parameterCount; ++k) {
        const ParameterRow& row = parameterRows[k];
        EXPECT_EQ(shown[k].id, std::to_string(row.id));
        EXPECT_EQ(shown[k].name, row.title);
        EXPECT_EQ(shown[k].label, row.units);
        EXPECT_EQ(shown[k].defaultValue, static_cast<float>(row.defNormalized));
        EXPECT_EQ(shown[k].automatable, (row.flags & parameterAutomatable) != 0) << row.title;
    }
}

// JUCE reads every value back with getParamNormalized right after creation,
// once the processor's state has gone through setComponentState.
TEST_F(Parameters, StartAtTheDefaultsAfterJucesStateRoundTrip)
{
    // The first loop checks JUCE's values against its own defaults, the second against the
    // controller of the other instance.
    for (const auto& p : juce->parameters())
        EXPECT_TRUE(sameFloat(p.value, p.defaultValue)) << p.name << ": " << p.value << " against " << p.defaultValue;
    for (const auto& f : harness->parameters())
        EXPECT_TRUE(sameFloat(juce->value(f.id), static_cast<float>(harness->normalized(f.id)))) << f.title;
}

TEST_F(Parameters, TextForAGridOfValuesIsTheControllers)
{
    std::vector<float> grid;
    // 201 points in steps of 0.005 with both ends included: k = 0 gives 0, k = 100 gives 0.5 and k
    // = 200 gives 1.
    for (int k = 0; k <= 200; ++k)
        grid.push_back(static_cast<float>(k) / 200.0f);
    // Values between the grid points or close to the ends. 0.4125 and 0.5663... are also what the
    // typed texts "-3.5" and "1000 Hz" give in the next test.
    for (float odd : {1.0e-7f, 0.4125f, 0.49f, 0.5663233347786729f, 0.9999999f, 0.0001f})
        grid.push_back(odd);
    for (uint32_t id : script::parameterIds)
        for (float value : grid) {
            const auto expected = harness->text(id, static_cast<double>(value));
            // Stops here if the controller gives no text, because dereferencing an empty optional
            // is undefined.
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(juce->text(id, value), *expected) << "parameter " << id << " at " << value;
        }
}

TEST_F(Parameters, ValueForTypedTextIsTheControllers)
{
    // Numbers with and without a unit, with signs or missing digits, and texts that are no plain
    // number. The test does not say what each should mean, only that the controller answers and
    // JUCE shows the same value.
    const char* typed[] = {"1000", "1000 Hz", "20", "20000", "19999.99", "999.99", "-3.5",    "-3.50", "0",
                           "-0",   "-",       ".5", "5.",    "50",       "-20",    "20.0",    "abc",   "",
                           "1,5",  "1e3",     "+5", "-5",    "12.345",   "0.3",    "440.0 Hz"};
    for (uint32_t id : script::parameterIds)
        for (const char* text : typed) {
            const auto expected = harness->valueForText(id, text);
            ASSERT_TRUE(expected.has_value());
            const float shown = juce->valueForText(id, text);
            EXPECT_TRUE(sameFloat(shown, static_cast<float>(*expected)))
                << "parameter " << id << " for \"" << text << "\": JUCE " << shown << ", controller " << *expected;
        }
    // Two fixed results, so the test does not rest on agreement between the two sides alone.
    EXPECT_EQ(juce->valueForText(script::gainId, "-3.5"), 0.4125f);
    EXPECT_EQ(juce->valueForText(script::cutoffId, "1000 Hz"), static_cast<float>(0.5663233347786729));
}

}  // namespace
}  // namespace juce_host
