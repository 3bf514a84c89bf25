// What the host's main thread does never moves an event: threads that poll
// get_value and save in a loop while blocks with events inside them play
// leave the output bit for bit as a quiet render; a load or flush between
// blocks acts at the next block start, shows at once, and a load that
// changes values has the host rescan them. The tsan preset runs these too.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "tests/clap/clap_module.h"
#include "tests/lv2/lv2_module.h"
#include "tests/support/exact_numbers.h"
#include "tests/support/state_bytes.h"

namespace claptest {
namespace {

constexpr uint32_t blockFrames = 512, blocks = 750;

const std::vector<float>& input()
{
    static const std::vector<float> in = lv2test::noise(blockFrames * blocks, 0.8f, 27);
    return in;
}

// Every block has a Gain event at frame 100; every third one also a Cutoff
// event at frame 300.
void fillEvents(uint32_t b, claphost::InputEvents& events)
{
    events.clear();
    events.addParamValue(100, gainId, static_cast<double>(b * 7 % 41) - 20);
    if (b % 3 == 0)
        events.addParamValue(300, cutoffId, (b % 50) / 49.0);
}

std::vector<float> render(claphost::Instance& plugin)
{
    std::vector<float> out(input().size());
    claphost::InputEvents events;
    for (uint32_t b = 0; b < blocks; ++b) {
        fillEvents(b, events);
        const size_t at = size_t{b} * blockFrames;
        EXPECT_EQ(plugin.process(input().data() + at, out.data() + at, blockFrames, &events), CLAP_PROCESS_CONTINUE);
    }
    return out;
}

const std::vector<float>& quietRender()
{
    static const std::vector<float> out = [] {
        Session s(48000);
        return render(*s.instance);
    }();
    return out;
}

// Threads that read the values and save the state until told to stop; each
// has been round its loop once when the constructor returns.
class Pollers {
public:
    Pollers(std::vector<claphost::Instance*> plugins, int threads)
    {
        for (int t = 0; t < threads; ++t)
            threads_.emplace_back([this, plugins] {
                while (!stop_.load(std::memory_order_relaxed))
                    for (claphost::Instance* plugin : plugins) {
                        plugin->paramValue(gainId);
                        plugin->paramValue(cutoffId);
                        if (plugin->saveState())
                            saves_.fetch_add(1, std::memory_order_relaxed);
                    }
            });
        while (saves_.load() < threads * static_cast<long>(plugins.size()))
            std::this_thread::yield();
    }
    ~Pollers() { stop(); }
    long stop()
    {
        stop_ = true;
        for (std::thread& t : threads_)
            if (t.joinable())
                t.join();
        return saves_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> saves_{0};
    std::vector<std::thread> threads_;
};

TEST(ClapMainThread, ReadsAndSavesWhilePlayingNeverMoveAnEvent)
{
    const std::vector<float>& quiet = quietRender();
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        Session s(48000);
        Pollers pollers({s.instance.get()}, 2);
        const std::vector<float> out = render(*s.instance);
        pollers.stop();
        ASSERT_EQ(test::firstDifference(out, quiet), -1);
    }
}

TEST(ClapMainThread, TwoInstancesPlayingWhilePolledGiveTheQuietBits)
{
    const std::vector<float>& quiet = quietRender();
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        Session a(48000), b(48000);
        Pollers pollers({a.instance.get(), b.instance.get()}, 2);
        std::vector<float> outA, outB;
        std::thread other([&] { outB = render(*b.instance); });
        outA = render(*a.instance);
        other.join();
        pollers.stop();
        ASSERT_EQ(test::firstDifference(outA, quiet), -1);
        ASSERT_EQ(test::firstDifference(outB, quiet), -1);
    }
}

// Blocks 0 and 1 of the input through one instance, `between` acting
// between them, `second` the events of block 1.
std::vector<float> twoBlocks(const std::function<void(claphost::Instance&)>& between,
                             const std::function<void(claphost::InputEvents&)>& second)
{
    Session s(48000);
    std::vector<float> out(2 * blockFrames);
    claphost::InputEvents events;
    s.instance->process(input().data(), out.data(), blockFrames, &events);
    between(*s.instance);
    second(events);
    s.instance->process(input().data() + blockFrames, out.data() + blockFrames, blockFrames, &events);
    return out;
}

TEST(ClapMainThread, ALoadOrFlushActsAtTheNextBlockStartAndShowsAtOnce)
{
    const auto none = [](claphost::Instance&) {};
    const auto nothing = [](claphost::InputEvents&) {};
    const std::vector<float> atFrameZero = twoBlocks(none, [](claphost::InputEvents& e) {
        e.addParamValue(0, cutoffId, eventValue(cutoffId, 300));
        e.addParamValue(0, gainId, -9);
    });
    const std::vector<float> loaded = twoBlocks(
        [](claphost::Instance& plugin) {
            ASSERT_TRUE(plugin.loadState(test::stateBytes(300, -9)));
            EXPECT_TRUE(test::sameBits(*plugin.paramValue(gainId), -9.0));
            EXPECT_EQ(plugin.saveState(), test::savedStateBytes(300, -9));
        },
        nothing);
    const std::vector<float> flushed = twoBlocks(
        [](claphost::Instance& plugin) {
            claphost::InputEvents events;
            events.addParamValue(0, cutoffId, eventValue(cutoffId, 300));
            events.addParamValue(0, gainId, -9);
            plugin.flush(events);
            EXPECT_TRUE(test::sameBits(*plugin.paramValue(gainId), -9.0));
        },
        nothing);
    EXPECT_NE(test::firstDifference(atFrameZero, twoBlocks(none, nothing)), -1) << "the change is heard";
    EXPECT_EQ(test::firstDifference(loaded, atFrameZero), -1);
    EXPECT_EQ(test::firstDifference(flushed, atFrameZero), -1);
}

TEST(ClapMainThread, AValueShowsOnceItsBlockIsDone)
{
    Session s(48000);
    std::vector<float> out(blockFrames);
    claphost::InputEvents events;
    events.addParamValue(200, gainId, 7.5);
    s.instance->process(input().data(), out.data(), blockFrames, &events);
    EXPECT_TRUE(test::sameBits(*s.instance->paramValue(gainId), 7.5));
    // A load after it wins until a later event changes the value again.
    ASSERT_TRUE(s.instance->loadState(test::stateBytes(1000, -3)));
    EXPECT_TRUE(test::sameBits(*s.instance->paramValue(gainId), -3.0));
    events.clear();
    events.addParamValue(50, gainId, 4);
    s.instance->process(input().data(), out.data(), blockFrames, &events);
    EXPECT_TRUE(test::sameBits(*s.instance->paramValue(gainId), 4.0));
    EXPECT_EQ(s.instance->saveState(), test::savedStateBytes(1000, 4));
}

TEST(ClapMainThread, ALoadThatChangesValuesHasTheHostRescanThem)
{
    Session s(48000);
    ASSERT_TRUE(s.instance->loadState(test::stateBytes(1000, 0)));
    EXPECT_EQ(s.host.paramRescans, 0) << "the defaults again change nothing";
    ASSERT_TRUE(s.instance->loadState(test::stateBytes(500, 6)));
    EXPECT_EQ(s.host.paramRescans, 1);
    EXPECT_EQ(s.host.paramRescanFlags, CLAP_PARAM_RESCAN_VALUES);
    ASSERT_TRUE(s.instance->loadState(test::stateBytes(500, 6)));
    EXPECT_FALSE(s.instance->loadState(test::stateBytes(500, 6, {1})));
    EXPECT_EQ(s.host.paramRescans, 1) << "neither the same values nor a refused state";
    s.instance->deactivate();
    ASSERT_TRUE(s.instance->loadState(test::stateBytes(20, -20)));
    EXPECT_EQ(s.host.paramRescans, 2) << "inactive too";

    claphost::HostRecord bare;  // a host without extensions, as Debian's qtractor scanner
    bare.offerExtensions = false;
    std::string error;
    auto plugin = claphost::Instance::create(factory(), bare, nullptr, &error);
    ASSERT_TRUE(plugin) << error;
    EXPECT_TRUE(plugin->loadState(test::stateBytes(500, 6)));
    EXPECT_EQ(bare.paramRescans, 0);
}

}  // namespace
}  // namespace claptest
