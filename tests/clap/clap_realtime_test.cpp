// The audio thread's calls never allocate, free or yield: process with and
// without events, start and stop_processing, reset and an active flush,
// while the values move and settle. The module's own calls of those
// functions reach the counting definitions in this program (checked first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "clap_host/process_block.h"
#include "tests/clap/clap_module.h"
#include "tests/lv2/lv2_module.h"
#include "tests/processor/malloc_interposer.h"

namespace claptest {
namespace {

using interposer::countCalls;
using interposer::Counts;

class ClapRealTime : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because a count of zero says nothing in a program whose calls are not
        // counted.
        SKIP_UNLESS_INTERPOSED();
        factory();  // loading the module may allocate
    }
};

// Shows that the counter sees the module at all: the zeros expected in the other tests would also
// come out if its calls went uncounted.
TEST_F(ClapRealTime, TheModulesOwnCallsAreCounted)
{
    claphost::HostRecord host;
    std::unique_ptr<claphost::Instance> instance;
    std::string error;
    // The instance is created and later released inside counted calls, so the allocations of the
    // one and the frees of the other both have to show.
    const Counts made = countCalls([&] { instance = claphost::Instance::create(factory(), host, nullptr, &error); });
    ASSERT_TRUE(instance) << error;
    EXPECT_GE(made.malloc + made.calloc + made.realloc, 1);
    const Counts freed = countCalls([&] { instance.reset(); });
    EXPECT_GE(freed.free, 1);
}

TEST_F(ClapRealTime, AudioThreadCallsCallNothing)
{
    Session s(48000);
    claphost::Instance& plugin = *s.instance;
    const std::vector<float> in = lv2test::noise(4096, 0.8f, 1);
    std::vector<float> out(4096);
    // Event lists sized outside the count, refilled in place inside it.
    claphost::InputEvents events, flushed;
    for (int e = 0; e < 4; ++e)
        events.addParamValue(0, e % 2 ? gainId : cutoffId, 0);
    flushed.addParamValue(0, gainId, 3);
    claphost::ProcessBlock block(in.data(), out.data(), 4096);
    const Counts counts = countCalls([&] {
        for (int i = 0; i < 3000; ++i) {
            // The lengths run from 1 to 4096 and do not repeat within the 3000 turns, since 37
            // shares no factor with 4096: turn 0 has 1 frame, turn 1 has 38.
            const uint32_t n = static_cast<uint32_t>(1 + (i * 37) % 4096);
            for (uint32_t e = 0; e < events.size(); ++e) {
                // The events are changed where they lie, because adding them anew could allocate
                // in the test itself and spoil the count.
                auto& v = reinterpret_cast<clap_event_param_value&>(events.at(e));
                // The remainder keeps each time inside the block, whatever its length.
                v.header.time = static_cast<uint32_t>((i + e * 97) % n);
                // The gain steps through -20 to 20 dB in whole numbers, the cutoff through
                // positions 0 to 1.
                v.value = v.param_id == gainId ? (i % 41) - 20.0 : (i % 100) / 99.0;
                if (i == 1000)
                    v.value = std::nan("");
            }
            if (i % 3 == 0)
                plugin.plugin->process(plugin.plugin, nullptr);  // refused, also without a call
            block.process.frames_count = n;
            // Two blocks in five carry events, and the three after them have none, which gives the
            // values time to settle.
            block.setEvents(i % 5 < 2 ? &events : nullptr, nullptr);
            plugin.plugin->process(plugin.plugin, &block.process);
            if (i % 500 == 0) {
                // The flush falls between stop and start, so it meets a plug-in that is active but
                // not processing.
                plugin.plugin->reset(plugin.plugin);
                plugin.stopProcessing();
                plugin.flush(flushed);
                plugin.startProcessing();
            }
        }
    });
    // Checked after the counted part, as the test library may allocate for its own messages.
    EXPECT_EQ(counts.total(), 0);
    // The NaN sent as a value in turn 1000 must not have stayed in the filters.
    for (float x : out)
        ASSERT_TRUE(std::isfinite(x));
}

TEST_F(ClapRealTime, TheMultichannelEditionsAudioCallsCallNothing)
{
    Session s(0, stereoPluginId);
    claphost::Instance& plugin = *s.instance;
    // The session was made with rate 0 and is still inactive, which selecting a configuration
    // requires. Activating first would fix the stereo layout and the select would be refused.
    ASSERT_TRUE(plugin.selectPortConfig(2));
    ASSERT_TRUE(plugin.activate(48000));
    ASSERT_TRUE(plugin.startProcessing());
    claphost::ProcessBlock block(std::vector<uint32_t>{8}, std::vector<uint32_t>{8}, 1024);
    for (size_t c = 0; c < 8; ++c) {
        const std::vector<float> noise = lv2test::noise(1024, 0.8f, static_cast<uint32_t>(c));
        std::copy(noise.begin(), noise.end(), block.channels[c].begin());  // the block points at these
    }
    claphost::InputEvents events;
    events.addParamValue(100, gainId, 6);
    events.addParamValue(700, cutoffId, 0.25);
    block.setEvents(&events, nullptr);
    const Counts counts = countCalls([&] {
        for (int i = 0; i < 500; ++i) {
            auto& gain = reinterpret_cast<clap_event_param_value&>(events.at(0));
            gain.value = (i % 41) - 20.0;
            // Blocks run from 1 to 1024 frames while the events stay at 100 and 700, so short
            // blocks also carry events past their end.
            block.process.frames_count = static_cast<uint32_t>(1 + (i * 53) % 1024);
            plugin.plugin->process(plugin.plugin, &block.process);
        }
    });
    EXPECT_EQ(counts.total(), 0);
}

}  // namespace
}  // namespace claptest
