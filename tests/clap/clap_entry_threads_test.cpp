// clap_entry's init and deinit from several threads at once, in balanced
// pairs, while this program holds an init of its own: the count stays
// right (the sanitizer builds see any race), and the module works
// afterwards. Hosts promise not to do this; a host that loads the module
// twice (directly and through a wrapper) comes close.
#include <gtest/gtest.h>

#include <thread>

#include "tests/clap/clap_module.h"
#include "tests/lv2/lv2_module.h"

namespace claptest {
namespace {

TEST(ClapEntryThreads, BalancedPairsFromManyThreadsLeaveAWorkingModule)
{
    const clap_plugin_entry* entry = module().entry();
    const std::string path = modulePath();
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (!entry->init(path.c_str())) {
                    ++refused;
                    continue;
                }
                if (!entry->get_factory(CLAP_PLUGIN_FACTORY_ID))
                    ++refused;
                entry->deinit();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(refused, 0);

    Session s(48000);
    ASSERT_TRUE(s.instance);
    std::vector<float> out = s.instance->render(lv2test::noise(2048, 0.5f, 1), 48000, 512);
    EXPECT_EQ(out.size(), 2048u);
}

}  // namespace
}  // namespace claptest
