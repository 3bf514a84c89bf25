// run() never allocates, frees or yields, whatever the controls do; the
// module's own calls of those functions reach the counting definitions in
// this program (checked first, on instantiate and cleanup).
#include <gtest/gtest.h>

#include "tests/lv2/lv2_module.h"
#include "tests/processor/malloc_interposer.h"

namespace lv2test {
namespace {

using interposer::countCalls;
using interposer::Counts;

class Lv2RealTime : public testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INTERPOSED();
        descriptor();  // loading the module may allocate
    }
};

TEST_F(Lv2RealTime, TheModulesOwnCallsAreCounted)
{
    const LV2_Feature* none[] = {nullptr};
    LV2_Handle handle = nullptr;
    const Counts made = countCalls([&] { handle = descriptor()->instantiate(descriptor(), 48000, "", none); });
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(made.malloc + made.calloc + made.realloc, 1);
    const Counts freed = countCalls([&] { descriptor()->cleanup(handle); });
    EXPECT_EQ(freed.free, 1);
}

TEST_F(Lv2RealTime, RunCallsNothingWhileControlsMoveAndSettle)
{
    Instance lv2(48000);
    lv2.activate();
    const std::vector<float> in = noise(4096, 0.8f, 1);
    lv2.run(in);  // the buffers are sized outside the count
    const Counts counts = countCalls([&] {
        for (int i = 0; i < 2000; ++i) {
            if (i % 3 == 0) {
                lv2.control(0) = static_cast<float>(20 + (i * 37) % 19980);
                lv2.control(1) = static_cast<float>((i % 41) - 20);
            }
            if (i == 1000)
                lv2.control(0) = std::numeric_limits<float>::quiet_NaN();
            descriptor()->run(lv2.handle(), static_cast<uint32_t>(1 + i % 4096));
        }
    });
    EXPECT_EQ(counts.total(), 0);
}

}  // namespace
}  // namespace lv2test
