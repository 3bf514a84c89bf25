// The tail the plug-in reports: after that many frames of silence the output
// of the slowest shelf (Cutoff 20 Hz, Gain +20 dB), charged by full-scale DC,
// lies below -120 dBFS, and half of it would not be enough.
#include <gtest/gtest.h>

#include <cmath>

#include "clap/abi/tail.h"
#include "clap_host/module_file.h"
#include "clap_host/plugin_instance.h"
#include "metadata/parameters.h"

namespace {

TEST(ClapTail, TheSlowestShelfFallsBelowMinus120DbfsWithinIt)
{
    std::string error;
    auto module = claphost::Module::open(SHELVIX_CLAP_FILE, &error);
    ASSERT_TRUE(module && module->init()) << error;
    for (double rate : {8000.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        SCOPED_TRACE(rate);
        claphost::HostRecord host;
        auto instance = claphost::Instance::create(module->factory(), host, nullptr, &error);
        ASSERT_TRUE(instance) << error;
        const clap_plugin* p = instance->plugin;
        const auto* tail = static_cast<const clap_plugin_tail*>(p->get_extension(p, CLAP_EXT_TAIL));
        ASSERT_NE(tail, nullptr);
        claphost::InputEvents slowest;
        slowest.addParamValue(0, dataCutoffParameterId, 0.0);  // Cutoff at the bottom of its 0..1 position
        slowest.addParamValue(0, dataGainParameterId, 20.0);
        instance->flush(slowest);
        ASSERT_TRUE(instance->activate(rate, 1, 4096));
        const size_t frames = tail->get(p);
        const size_t charge = static_cast<size_t>(rate * 2);
        std::vector<float> in(charge + frames + 4096, 0.0f);
        std::fill(in.begin(), in.begin() + static_cast<long>(charge), 1.0f);
        instance->deactivate();
        const std::vector<float> out = instance->render(in, rate, 4096);
        ASSERT_EQ(out.size(), in.size());
        EXPECT_GT(std::fabs(out[charge + frames / 2]), 1e-6f) << "the tail is more than twice as long as needed";
        for (size_t i = charge + frames; i < out.size(); ++i)
            ASSERT_LT(std::fabs(out[i]), 1e-6f) << "frame " << i - charge << " of silence, tail " << frames;
    }
}

}  // namespace
