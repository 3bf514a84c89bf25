// The entry's init and deinit from several threads at once, as when a host
// scans the module on one thread while another loads it: balanced pairs
// leave the count at 0 (the factory is refused again), a deinit too many
// changes nothing, and the module works afterwards. Run under ASan and TSan
// by their presets.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clap_host/module_file.h"
#include "clap_host/plugin_instance.h"

namespace {

struct EntryThreads : testing::Test {
    void SetUp() override
    {
        std::string error;
        module = claphost::Module::open(SHELVIX_CLAP_FILE, &error);
        ASSERT_TRUE(module) << error;
        entry = module->entry();
    }

    // The module's answer to a host that asks for the factory now.
    bool factoryServed() const { return entry->get_factory(CLAP_PLUGIN_FACTORY_ID) != nullptr; }

    // At the defaults (0 dB) the shelf gives back its input bit for bit.
    void expectWorkingPlugin()
    {
        ASSERT_TRUE(module->init());
        claphost::HostRecord host;
        std::string error;
        auto instance = claphost::Instance::create(module->factory(), host, nullptr, &error);
        ASSERT_TRUE(instance) << error;
        std::vector<float> in(512);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<float>((i * 7919 % 1000) / 500.0 - 1.0);
        EXPECT_EQ(instance->render(in, 48000.0, 128), in);
        instance.reset();
        module->deinit();
    }

    std::unique_ptr<claphost::Module> module;
    const clap_plugin_entry* entry = nullptr;
};

TEST_F(EntryThreads, BalancedPairsFromSeveralThreadsLeaveTheCountAtZero)
{
    constexpr int threads = 4, pairs = 2000;
    std::atomic<int> refused{0}, unserved{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < pairs; ++i) {
                if (!entry->init(module->path().c_str()))
                    ++refused;
                // Inside its own pair a thread always finds the factory.
                if (!factoryServed())
                    ++unserved;
                entry->deinit();
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(unserved, 0);
    EXPECT_FALSE(factoryServed()) << "the count did not end at 0";
    expectWorkingPlugin();
}

TEST_F(EntryThreads, ADeinitWithoutAnInitChangesNothing)
{
    entry->deinit();
    EXPECT_FALSE(factoryServed());
    ASSERT_TRUE(entry->init(module->path().c_str()));
    ASSERT_TRUE(entry->init(module->path().c_str()));
    entry->deinit();
    EXPECT_TRUE(factoryServed()) << "one init is still open";
    entry->deinit();
    EXPECT_FALSE(factoryServed());
    expectWorkingPlugin();
}

TEST_F(EntryThreads, ANullPathIsRefusedAndNotCounted)
{
    EXPECT_FALSE(entry->init(nullptr));
    EXPECT_FALSE(factoryServed());
}

}  // namespace
