// What a host reads before it processes: the entry, the factory and its two
// descriptors (the VST 3 build's name, vendor and version; the mono plug-in
// first), the extensions on offer and the ports, each looked up by whole
// strings only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clap/abi/latency.h"
#include "clap/abi/tail.h"
#include "metadata/identity.h"
#include "tests/clap/clap_module.h"

namespace claptest {
namespace {

TEST(ClapEntry, VersionOneAndOnlyThePluginFactory)
{
    const clap_plugin_entry* entry = module().entry();
    EXPECT_EQ(entry->clap_version.major, 1u);
    EXPECT_GE(entry->clap_version.minor, 2u);
    EXPECT_NE(entry->get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
    // Near misses of the real id, one character short or in capitals, catch a lookup that compares
    // prefixes or ignores case. The others name factories the module does not offer.
    for (const char* id : {"clap.plugin-factory/2", "clap.plugin-factor", "clap.preset-discovery-factory/2",
                           "clap.plugin-invalidation-factory/1", "", "CLAP.PLUGIN-FACTORY"})
        EXPECT_EQ(entry->get_factory(id), nullptr) << id;
    EXPECT_EQ(entry->get_factory(nullptr), nullptr);
}

// module() already holds one init, so the pairs made here sit on top of it. If a deinit tore the
// module down without regard to the count, the render at the end would fail.
TEST(ClapEntry, InitIsCountedAndDeinitBalancesIt)
{
    const clap_plugin_entry* entry = module().entry();
    ASSERT_TRUE(entry->init(modulePath().c_str()));
    const bool nullPath = entry->init(nullptr);  // a host that passes no path: no crash, either answer
    // An init that returned false took no count, so a deinit for it would use up one belonging to
    // somebody else.
    if (nullPath)
        entry->deinit();
    // Balances the init with the real path.
    entry->deinit();
    // The program's own init still holds.
    Session s(48000);
    EXPECT_EQ(s.instance->render(std::vector<float>(256, 0.5f), 48000, 64).size(), 256u);
}

// The feature list is an array of C strings ended by a null pointer. Copying them into std::string
// makes the later comparisons look at the text and not at the addresses.
std::vector<std::string> featuresOf(const clap_plugin_descriptor* d)
{
    std::vector<std::string> features;
    for (const char* const* f = d->features; *f; ++f)
        features.push_back(*f);
    return features;
}

TEST(ClapFactory, TheMonoPluginFirstWithTheVst3BuildsIdentity)
{
    const clap_plugin_factory* f = factory();
    // Asserted first because a count of 2 is what makes indexes 0 and 1 valid and 2 the first one
    // out of range.
    ASSERT_EQ(f->get_plugin_count(f), 2u);
    const clap_plugin_descriptor* d = f->get_plugin_descriptor(f, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_STREQ(d->name, dataProductName);
    EXPECT_STREQ(d->vendor, dataVendor);
    EXPECT_STREQ(d->version, dataProductVersion);
    // The checks above follow the shared constants if those change. These literals pin the text
    // itself, so a changed name or version has to be changed here as well.
    EXPECT_STREQ(d->name, "Quarlen 1st-order low shelf example");
    EXPECT_STREQ(d->version, "1.3.0.1");
    EXPECT_TRUE(std::string(d->id).starts_with("example.velkaran.")) << d->id;
    // These texts may be empty but not null, so a host can read them without a check.
    for (const char* text : {d->url, d->manual_url, d->support_url, d->description})
        EXPECT_NE(text, nullptr);
    EXPECT_EQ(featuresOf(d), (std::vector<std::string>{"audio-effect", "equalizer", "filter", "mono"}));
    EXPECT_STREQ(d->id, "example.velkaran.shelvix");
    EXPECT_EQ(f->get_plugin_descriptor(f, 2), nullptr);
    // The largest index would be -1 if treated as signed, and so would slip past a signed
    // comparison with the count.
    EXPECT_EQ(f->get_plugin_descriptor(f, 0xFFFFFFFF), nullptr);
}

TEST(ClapFactory, TheMultichannelEditionSecond)
{
    const clap_plugin_factory* f = factory();
    const clap_plugin_descriptor* d = f->get_plugin_descriptor(f, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_STREQ(d->id, "example.velkaran.shelvix.stereo");
    EXPECT_STREQ(d->name, "Quarlen 1st-order low shelf example (stereo)");
    EXPECT_STREQ(d->vendor, dataVendor);
    EXPECT_STREQ(d->version, dataProductVersion);
    for (const char* text : {d->url, d->manual_url, d->support_url, d->description})
        EXPECT_NE(text, nullptr);
    EXPECT_EQ(featuresOf(d), (std::vector<std::string>{"audio-effect", "equalizer", "filter", "stereo", "surround"}));
}

// Each instance points at its own descriptor; ids are whole strings.
TEST(ClapFactory, CreatesEachPluginByItsWholeId)
{
    const clap_plugin_factory* f = factory();
    claphost::HostRecord host;
    for (uint32_t i = 0; i < 2; ++i) {
        const clap_plugin_descriptor* d = f->get_plugin_descriptor(f, i);
        const clap_plugin* p = f->create_plugin(f, host.host(), d->id);
        ASSERT_NE(p, nullptr) << d->id;
        // Compares addresses: the instance must point at the very descriptor the factory hands
        // out, not at an equal copy.
        EXPECT_EQ(p->desc, d);
        // Destroyed without an init, which CLAP allows for a plug-in that was just created.
        p->destroy(p);
    }
    // A trailing space, one character too few, one too many, a bare prefix and an empty string:
    // none may fall back to a similar plug-in.
    for (const char* id : {"example.velkaran.shelvix.stereo ", "example.velkaran.shelvix.stere",
                           "example.velkaran.shelvix.stereox", "example.velkaran.shelvix.", ""})
        EXPECT_EQ(f->create_plugin(f, host.host(), id), nullptr) << id;
}

TEST(ClapExtensions, TheOnesOnOfferAndNoOthers)
{
    // No rate is given, so the instance is not yet active and the extensions are looked up in that
    // state.
    Session s;
    const clap_plugin* p = s.instance->plugin;
    for (const char* id : {CLAP_EXT_AUDIO_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY})
        EXPECT_NE(p->get_extension(p, id), nullptr) << id;
    // Besides extensions that are not offered, the list has ids that extend or shorten
    // "clap.params" by a few characters, to catch prefix matching.
    for (const char* id : {"clap.note-ports", "clap.gui", "clap.thread-pool", "clap.params.x", "clap.param",
                           "clap.audio-ports-config", "", "clap.state-context/2x"})
        EXPECT_EQ(p->get_extension(p, id), nullptr) << id;
    const auto* latency = static_cast<const clap_plugin_latency*>(p->get_extension(p, CLAP_EXT_LATENCY));
    // Activated before the read, because CLAP ties the latency value to an activated plug-in.
    ASSERT_TRUE(s.instance->activate(48000));
    EXPECT_EQ(latency->get(p), 0u);
}

TEST(ClapAudioPorts, OneMonoMainPortEachWayThatMayShareABuffer)
{
    Session s;
    const clap_plugin_audio_ports* ports = s.instance->audioPorts;
    const clap_plugin* p = s.instance->plugin;
    ASSERT_NE(ports, nullptr);
    clap_audio_port_info in, out;
    std::memset(&in, 0xA5, sizeof in);  // garbage the plug-in must overwrite
    std::memset(&out, 0xA5, sizeof out);
    ASSERT_EQ(ports->count(p, true), 1u);
    ASSERT_EQ(ports->count(p, false), 1u);
    ASSERT_TRUE(ports->get(p, 0, true, &in));
    ASSERT_TRUE(ports->get(p, 0, false, &out));
    for (const clap_audio_port_info* info : {&in, &out}) {
        // Tests for equality and not for a single bit, so a further flag such as 64-bit support
        // would fail here.
        EXPECT_EQ(info->flags, CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_EQ(info->channel_count, 1u);
        EXPECT_STREQ(info->port_type, CLAP_PORT_MONO);
        // The search stays within the array, so a name that fills it without a terminator is
        // reported instead of being read past its end.
        EXPECT_NE(std::memchr(info->name, '\0', sizeof info->name), nullptr);
    }
    // The two ports must name each other, since in-place processing pairs an input with an output.
    // A host may then pass one buffer for both.
    EXPECT_EQ(in.in_place_pair, out.id);
    EXPECT_EQ(out.in_place_pair, in.id);
}

}  // namespace
}  // namespace claptest
