// The multichannel edition, example.velkaran.shelvix.stereo, as a CLAP host
// sees it: stereo main ports in place with their port type, the mono, stereo
// and 7.1 configurations selected only while inactive, each channel bit for
// bit the mono plug-in fed that channel alone with the same events at the
// same frames, the same 8-byte state both ways, and buffers that disagree
// with the configuration refused without a write past them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "clap/abi/surround.h"
#include "clap_host/process_block.h"
#include "tests/clap/clap_module.h"
#include "tests/lv2/lv2_module.h"
#include "tests/support/exact_numbers.h"
#include "tests/support/state_bytes.h"

namespace claptest {
namespace {

using Channels = std::vector<std::vector<float>>;

// Together 3072 frames a channel.
constexpr uint32_t blockFrames = 256, blocks = 12;

// The frame counts from the start of its block and may lie past the block's end, as one entry
// below does on purpose. Entries are kept in order of block and frame, because play adds them to
// the event list in the order they stand here.
struct Change {
    uint32_t block, frame;
    clap_id id;
    double plain;  // Hz or dB
};

// Events on their own frames inside the blocks, of both parameters.
const std::vector<Change> changes = {
    {0, 0, gainId, 6},       {1, 100, gainId, -12},  {2, 37, cutoffId, 300}, {2, 200, gainId, 18},
    {4, 1, cutoffId, 8000},  {5, 255, gainId, -3},   {7, 128, cutoffId, 40}, {7, 128, gainId, 9.5},
    {9, 10, cutoffId, 2500}, {10, 300, gainId, -20},  // past the block's end: after it
};

// The channels of configuration 0, 1 and 2.
uint32_t channelsOf(clap_id config)
{
    // The ids are the positions in the list of configurations, which a test below checks. An id
    // above 1 counts as the 8 channels of 7.1.
    return config == 0 ? 1 : config == 1 ? 2 : 8;
}

Channels noiseChannels(uint32_t count)
{
    Channels in;
    for (uint32_t c = 0; c < count; ++c)
        in.push_back(lv2test::noise(blockFrames * blocks, 0.9f, 40 + c));
    return in;
}

// The channels through one activated instance in blocks with the changes;
// inPlace gives the plug-in the input buffers as its output.
Channels play(claphost::Instance& plugin, Channels in, bool inPlace = false)
{
    // The input is the function's own copy, so playing in place overwrites that and leaves the
    // caller's channels unchanged for the comparison with the mono plug-in.
    Channels out = inPlace ? Channels{} : Channels(in.size(), std::vector<float>(in[0].size()));
    claphost::InputEvents events;
    for (uint32_t b = 0; b < blocks; ++b) {
        events.clear();
        for (const Change& c : changes)
            if (c.block == b)
                events.addParamValue(c.frame, c.id, eventValue(c.id, c.plain));
        std::vector<const float*> inputs;
        std::vector<float*> outputs;
        for (size_t ch = 0; ch < in.size(); ++ch) {
            inputs.push_back(in[ch].data() + b * blockFrames);
            // In place, the output pointer is the very address just given as input for this
            // channel; otherwise it leads to a separate buffer.
            outputs.push_back((inPlace ? in[ch] : out[ch]).data() + b * blockFrames);
        }
        EXPECT_EQ(plugin.process(inputs, outputs, blockFrames, &events), CLAP_PROCESS_CONTINUE);
    }
    return inPlace ? in : out;
}

// The mono plug-in on one channel alone.
std::vector<float> monoOf(const std::vector<float>& channel)
{
    // A new session for each channel, at the rate StereoSession uses, so that no filter memory
    // carries over from one channel to the next.
    Session mono(48000);
    return play(*mono.instance, {channel})[0];
}

// An instance of the edition in a configuration, activated and processing.
struct StereoSession : Session {
    // The base is made with rate 0, which leaves the instance inactive, and the three steps have
    // to run in this order: the layout can be chosen only before activation, and processing starts
    // only after it. The checks are EXPECT because the ASSERT forms return from the function,
    // which a constructor does not allow.
    explicit StereoSession(clap_id config = 1)
        : Session(0, stereoPluginId)
    {
        EXPECT_TRUE(instance->selectPortConfig(config));
        EXPECT_TRUE(instance->activate(48000));
        EXPECT_TRUE(instance->startProcessing());
    }
};

clap_audio_port_info portOf(claphost::Instance& plugin, bool isInput)
{
    clap_audio_port_info info;
    // Filling the struct with a pattern keeps a field that the plug-in leaves unwritten from
    // looking like a proper zero, and a name without its terminator from ending by chance.
    std::memset(&info, 0xA5, sizeof info);
    EXPECT_TRUE(plugin.audioPorts->get(plugin.plugin, 0, isInput, &info));
    return info;
}

TEST(ClapStereo, StereoMainPortsInPlaceWithTheirPortType)
{
    Session s(0, stereoPluginId);
    ASSERT_NE(s.instance->audioPorts, nullptr);
    EXPECT_EQ(s.instance->portChannels(true), std::vector<uint32_t>{2});
    EXPECT_EQ(s.instance->portChannels(false), std::vector<uint32_t>{2});
    const clap_audio_port_info in = portOf(*s.instance, true), out = portOf(*s.instance, false);
    for (const clap_audio_port_info& info : {in, out}) {
        EXPECT_EQ(info.flags, CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE(std::memchr(info.name, '\0', sizeof info.name), nullptr);
    }
    // Each port names the other one's id as its partner, which tells the host that it may pass one
    // buffer for both.
    EXPECT_EQ(in.in_place_pair, out.id);
    EXPECT_EQ(out.in_place_pair, in.id);
}

TEST(ClapStereo, OffersMonoStereoAndSurroundConfigurations)
{
    Session s(0, stereoPluginId);
    const std::vector<clap_audio_ports_config> configs = s.instance->portConfigs();
    ASSERT_EQ(configs.size(), 3u);
    const struct {
        const char* name;
        uint32_t channels;
        const char* type;
    } expected[] = {{"Mono", 1, CLAP_PORT_MONO}, {"Stereo", 2, CLAP_PORT_STEREO}, {"7.1 surround", 8, "surround"}};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const clap_audio_ports_config& c = configs[i];
        // The other tests select by 0, 1 and 2, and rely on the id being the position in the list.
        EXPECT_EQ(c.id, i);
        EXPECT_STREQ(c.name, expected[i].name);
        EXPECT_EQ(c.input_port_count, 1u);
        EXPECT_EQ(c.output_port_count, 1u);
        EXPECT_TRUE(c.has_main_input && c.has_main_output);
        EXPECT_EQ(c.main_input_channel_count, expected[i].channels);
        EXPECT_EQ(c.main_output_channel_count, expected[i].channels);
        EXPECT_STREQ(c.main_input_port_type, expected[i].type);
        EXPECT_STREQ(c.main_output_port_type, expected[i].type);
    }
    clap_audio_ports_config untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    // One past the last configuration.
    EXPECT_FALSE(s.instance->audioPortsConfig->get(s.instance->plugin, 3, &untouched));
    // The mono plug-in has one layout and offers no configurations.
    Session mono;
    // A host that finds no such extension keeps to the single layout the ports report.
    EXPECT_EQ(mono.instance->audioPortsConfig, nullptr);
    for (const char* id : {CLAP_EXT_AUDIO_PORTS_CONFIG, CLAP_EXT_SURROUND, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO})
        EXPECT_EQ(mono.instance->plugin->get_extension(mono.instance->plugin, id), nullptr) << id;
}

TEST(ClapStereo, TheHostSelectsEachConfigurationOnlyWhileInactive)
{
    Session s(0, stereoPluginId);
    claphost::Instance& plugin = *s.instance;
    const auto* info = static_cast<const clap_plugin_audio_ports_config_info*>(
        plugin.plugin->get_extension(plugin.plugin, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO));
    ASSERT_NE(info, nullptr);
    // The older name of the extension has to lead to the same table, so hosts that ask by either
    // one see the same answers.
    EXPECT_EQ(plugin.plugin->get_extension(plugin.plugin, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT), info);
    EXPECT_EQ(info->current_config(plugin.plugin), 1u) << "stereo by default";
    for (const clap_audio_ports_config& config : plugin.portConfigs()) {
        SCOPED_TRACE(config.name);
        ASSERT_TRUE(plugin.selectPortConfig(config.id));
        EXPECT_EQ(info->current_config(plugin.plugin), config.id);
        EXPECT_EQ(plugin.portChannels(true), std::vector<uint32_t>{config.main_input_channel_count});
        EXPECT_EQ(plugin.portChannels(false), std::vector<uint32_t>{config.main_output_channel_count});
        EXPECT_STREQ(portOf(plugin, true).port_type, config.main_input_port_type);
        clap_audio_port_info described;
        // This asks about a configuration by its id instead of the ports in force, so a host can
        // look before it selects.
        ASSERT_TRUE(info->get(plugin.plugin, config.id, 0, false, &described));
        EXPECT_EQ(described.channel_count, config.main_output_channel_count);
        // Active, the layout stays: select is refused.
        ASSERT_TRUE(plugin.activate(48000));
        ASSERT_TRUE(plugin.startProcessing());
        // Includes the configuration already in force: while active, even a select that would
        // change nothing is refused.
        for (clap_id other = 0; other < 3; ++other)
            EXPECT_FALSE(plugin.selectPortConfig(other));
        EXPECT_EQ(info->current_config(plugin.plugin), config.id);
        EXPECT_EQ(plugin.portChannels(true), std::vector<uint32_t>{config.main_input_channel_count});
        // Plays in the layout just checked, so the refused selects must not have disturbed the
        // running instance either.
        const Channels out = play(plugin, noiseChannels(config.main_input_channel_count));
        EXPECT_EQ(out.size(), config.main_output_channel_count);
        // The next turn selects again, which needs an inactive plug-in.
        plugin.deactivate();
    }
    EXPECT_FALSE(plugin.selectPortConfig(3));
    EXPECT_FALSE(plugin.selectPortConfig(CLAP_INVALID_ID));
    // The loop ended with 7.1 selected, and that is what has to remain after the two refusals.
    EXPECT_EQ(info->current_config(plugin.plugin), 2u) << "a refused select changes nothing";
}

TEST(ClapStereo, TheSurroundConfigurationNamesItsSpeakers)
{
    Session s(0, stereoPluginId);
    const clap_plugin* p = s.instance->plugin;
    const auto* surround = static_cast<const clap_plugin_surround*>(p->get_extension(p, CLAP_EXT_SURROUND));
    ASSERT_NE(surround, nullptr);
    EXPECT_EQ(p->get_extension(p, CLAP_EXT_SURROUND_COMPAT), surround);
    uint8_t map[16];
    // Asked before 7.1 is selected: the map follows the configuration in force, and 0 entries is
    // the answer for a port that has none.
    EXPECT_EQ(surround->get_channel_map(p, true, 0, map, sizeof map), 0u) << "stereo is no surround port";
    ASSERT_TRUE(s.instance->selectPortConfig(2));
    ASSERT_EQ(surround->get_channel_map(p, false, 0, map, sizeof map), 8u);
    // The order matters as much as the set, since entry n names the speaker of channel n.
    const uint8_t expected[] = {CLAP_SURROUND_FL, CLAP_SURROUND_FR, CLAP_SURROUND_FC, CLAP_SURROUND_LFE,
                                CLAP_SURROUND_BL, CLAP_SURROUND_BR, CLAP_SURROUND_SL, CLAP_SURROUND_SR};
    EXPECT_EQ(std::memcmp(map, expected, 8), 0);
    // Room for 7 of 8 entries gives nothing at all, not a shortened map. The line after it asks
    // for a second port, which the configuration does not have.
    EXPECT_EQ(surround->get_channel_map(p, false, 0, map, 7), 0u) << "no room";
    EXPECT_EQ(surround->get_channel_map(p, false, 1, map, sizeof map), 0u);
    // The mask has a bit for each speaker: 0x63F sets eight, bits 0 to 5, 9 and 10, while 0x3F
    // sets the first six and lacks the two side speakers.
    EXPECT_TRUE(surround->is_channel_mask_supported(p, 0x63F));
    EXPECT_FALSE(surround->is_channel_mask_supported(p, 0x3F));
}

// Each channel of each configuration is the mono plug-in on that channel
// alone, with the same events at the same frames; also in place.
TEST(ClapStereo, EachChannelIsTheMonoPluginFedItAlone)
{
    for (clap_id config = 0; config < 3; ++config) {
        const uint32_t channels = channelsOf(config);
        SCOPED_TRACE(testing::Message() << channels << " channels");
        const Channels in = noiseChannels(channels);
        // Two instances, one for separate buffers and one for shared ones, so that both start from
        // fresh filters and the same default values.
        StereoSession apart(config), shared(config);
        const Channels out = play(*apart.instance, in), inPlace = play(*shared.instance, in, true);
        for (uint32_t c = 0; c < channels; ++c) {
            SCOPED_TRACE(c);
            const std::vector<float> mono = monoOf(in[c]);
            // The mono run gets the same changes through play, so any difference comes from the
            // channel count: filter memory shared between channels, or a glide that moves once per
            // channel instead of once per frame.
            EXPECT_EQ(test::firstDifference(out[c], mono), -1);
            EXPECT_EQ(test::firstDifference(inPlace[c], mono), -1);
        }
    }
}

// A NaN or an infinity on one channel spoils that channel to the end of its
// block and never the others, which stay the mono plug-in's bits.
TEST(ClapStereo, NonFiniteInputOnOneChannelLeavesTheOthersAlone)
{
    // Mono is left out, as it has no other channel to protect.
    for (clap_id config : {1u, 2u}) {
        const uint32_t channels = channelsOf(config);
        Channels in = noiseChannels(channels);
        const uint32_t spoilt = channels - 1;
        // The NaN falls into block 1 and the infinity into block 3, with a block between them in
        // which the channel can recover.
        in[spoilt][blockFrames + 20] = std::numeric_limits<float>::quiet_NaN();
        in[spoilt][3 * blockFrames + 7] = std::numeric_limits<float>::infinity();
        StereoSession s(config);
        const Channels out = play(*s.instance, in);
        for (uint32_t c = 0; c < spoilt; ++c)
            EXPECT_EQ(test::firstDifference(out[c], monoOf(in[c])), -1) << c;
        // Makes sure the bad sample really reached the filter; without this the checks on the
        // other channels could pass for the wrong reason.
        EXPECT_FALSE(std::isfinite(out[spoilt][blockFrames + 20])) << "the spoilt channel is spoilt";
        // The infinity sits at frame 775, in the block that ends at 1024, so from there on the
        // channel has to be finite again.
        for (size_t i = 4 * blockFrames; i < out[spoilt].size(); ++i)
            ASSERT_TRUE(std::isfinite(out[spoilt][i])) << "finite again from the next block, at " << i;
    }
}

TEST(ClapStereo, TheSameStateLoadsIntoEitherEdition)
{
    StereoSession stereo;
    play(*stereo.instance, noiseChannels(2));
    const auto saved = stereo.instance->saveState();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 8u);
    Session mono(48000);
    // One channel here against two above, with the same changes: the state depends on the values
    // and not on the layout or the audio played.
    play(*mono.instance, {noiseChannels(1)[0]});
    EXPECT_EQ(mono.instance->saveState(), saved) << "the same values give the same bytes";

    for (const char* from : {monoPluginId, stereoPluginId})
        for (const char* into : {monoPluginId, stereoPluginId}) {
            SCOPED_TRACE(testing::Message() << from << " into " << into);
            Session source(0, from), target(0, into);
            // Neither value is a default, so a load that does nothing cannot pass.
            ASSERT_TRUE(source.instance->loadState(test::stateBytes(440, -7.5f)));
            const auto bytes = source.instance->saveState();
            // The second half runs only if the save gave bytes, so an empty result fails the check
            // instead of being dereferenced.
            ASSERT_TRUE(bytes && target.instance->loadState(*bytes));
            EXPECT_EQ(target.instance->saveState(), test::stateBytes(440, -7.5f));
            EXPECT_EQ(target.instance->paramValue(gainId), -7.5);
        }
}

// Buffers that disagree with the configuration get silence and an error,
// never a read or write past them; the events still apply.
TEST(ClapStereo, BuffersThatDisagreeWithTheConfigurationAreRefused)
{
    const struct {
        clap_id config;
        // One entry for each port, with its channel count: {2} is one stereo port, {0} a port
        // without channels, and {} no port at all. The rows get the input, the output or both
        // wrong, with too few and too many channels.
        std::vector<uint32_t> in, out;
    } cases[] = {
        {1, {1}, {1}}, {1, {1}, {2}}, {1, {2}, {1}}, {1, {3}, {3}}, {1, {0}, {0}}, {2, {2}, {2}},
        {2, {8}, {7}}, {2, {9}, {9}}, {0, {2}, {2}}, {1, {}, {2}},  {1, {2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "configuration " << c.config << ", " << c.in.size() << " in, "
                                        << c.out.size() << " out ports");
        StereoSession s(c.config);
        claphost::ProcessBlock block(c.in, c.out, 64);
        // Without this, output that was never touched could pass for silence.
        for (auto& channel : block.channels)
            std::fill(channel.begin(), channel.end(), 0.5f);
        claphost::InputEvents events;
        events.addParamValue(10, gainId, 12);
        block.setEvents(&events, nullptr);
        EXPECT_EQ(s.instance->plugin->process(s.instance->plugin, &block.process), CLAP_PROCESS_ERROR);
        // The pointers cover the channels the host really gave, so for {8} in and {7} out it is
        // seven that have to be silent. Rows without output channels check just the error.
        for (float* channel : block.outputPointers)
            for (uint32_t i = 0; i < 64; ++i)
                ASSERT_EQ(channel[i], 0.0f);
        // The event lies at frame 10 of the refused block, and its value is still taken, so an
        // automation step is not lost along with the audio.
        EXPECT_EQ(s.instance->paramValue(gainId), 12.0);
    }
    // A missing channel pointer in a port of the right width.
    StereoSession s;
    std::vector<float> left(64, 0.5f), out(64, 0.5f);
    // The channel count is right here, so comparing counts is not enough: the pointers have to be
    // looked at too. Just the second input channel is missing.
    EXPECT_EQ(s.instance->process({left.data(), nullptr}, {out.data(), out.data()}, 64), CLAP_PROCESS_ERROR);
}

}  // namespace
}  // namespace claptest
