// What JUCE's scan and a fresh JUCE instance say about the bundle.
#include "tests/juce_host/juce_host_test.h"
#include "tests/juce_host/juce_plugin.h"

namespace juce_host {
namespace {

using Description = JuceHostTest;

// The size check must be fatal because found[0] is read right after it; the field checks are not,
// so one run reports each field that differs.
TEST_F(Description, ScanFindsOneMonoEffectWithItsNameVendorAndVersion)
{
    const auto found = hosted::scan(bundlePath());
    ASSERT_EQ(found.size(), 1u) << "JUCE lists every processor class of the factory";
    const hosted::Description& d = found[0];
    EXPECT_EQ(d.name, "Quarlen 1st-order low shelf example");
    EXPECT_EQ(d.manufacturer, "Velkaran");
    EXPECT_EQ(d.version, "1.3.0.1");
    EXPECT_EQ(d.format, "VST3");
    EXPECT_EQ(d.category, "Fx|Filter");
    EXPECT_FALSE(d.isInstrument);
    EXPECT_EQ(d.inputChannels, 1);
    EXPECT_EQ(d.outputChannels, 1);
}

TEST_F(Description, InstanceIsAMonoEffectWithoutEditorOrMidi)
{
    std::string error;
    auto plugin = hosted::JucePlugin::create(bundlePath(), &error);
    ASSERT_TRUE(plugin) << error;
    EXPECT_EQ(plugin->name(), "Quarlen 1st-order low shelf example");
    EXPECT_EQ(plugin->inputChannels(), 1);
    EXPECT_EQ(plugin->outputChannels(), 1);
    EXPECT_FALSE(plugin->usesMidi());
    EXPECT_FALSE(plugin->hasEditor());
    // hasEditor only reads what the instance claims, while this asks JUCE to build an editor and
    // expects null back.
    EXPECT_TRUE(plugin->createsNoEditor());
    // Latency is read after prepare because a plug-in may settle it only once it knows its sample
    // rate and block size.
    plugin->prepare(48000, 512);
    EXPECT_EQ(plugin->latencySamples(), 0);
}

}  // namespace
}  // namespace juce_host
