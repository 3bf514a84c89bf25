// Several JUCE instances of the plug-in alive and processing at once: each
// must give what a lone instance gives through our harness.
#include <thread>

#include "tests/juce_host/juce_host_test.h"
#include "tests/juce_host/renders.h"

namespace juce_host {
namespace {

struct Voice {
    double rate;
    uint32_t seed;
    std::unique_ptr<hosted::JucePlugin> plugin;
    std::vector<script::Block> blocks;
    std::vector<float> samples;
};

class Instances : public JuceHostTest {
protected:
    void SetUp() override
    {
        JuceHostTest::SetUp();
        const double rates[] = {44100, 48000, 96000, 48000};
        for (uint32_t i = 0; i < 4; ++i) {
            std::string error;
            Voice voice{rates[i], 20 + i, hosted::JucePlugin::create(bundlePath(), &error), {}, {}};
            ASSERT_TRUE(voice.plugin) << error;
            voice.plugin->prepare(voice.rate, 4096);
            voice.blocks = script::mixedBlocks(voice.seed);
            voice.samples = script::testSignal(script::totalSamples(voice.blocks), voice.seed);
            voices.push_back(std::move(voice));
        }
    }

    void expectEachAsAlone()
    {
        for (const Voice& voice : voices) {
            const auto input = script::testSignal(script::totalSamples(voice.blocks), voice.seed);
            const auto alone = renders::throughHarness(bundlePath(), voice.rate, voice.blocks, input);
            EXPECT_EQ(renders::firstDifference(voice.samples, alone, voice.blocks), "")
                << "instance at " << voice.rate << " Hz, seed " << voice.seed;
        }
    }

    std::vector<Voice> voices;
};

TEST_F(Instances, InterleavedBlockByBlockOnOneThread)
{
    std::vector<size_t> next(voices.size(), 0), offset(voices.size(), 0);
    for (bool more = true; more;) {
        more = false;
        for (size_t v = 0; v < voices.size(); ++v) {
            Voice& voice = voices[v];
            if (next[v] == voice.blocks.size())
                continue;
            const script::Block& block = voice.blocks[next[v]++];
            renders::play(*voice.plugin, {block}, voice.samples.data() + offset[v]);
            offset[v] += static_cast<size_t>(block.size);
            more = true;
        }
    }
    expectEachAsAlone();
}

// Prepared on the message thread, then each processed and automated on an
// audio thread of its own, all at the same time, as a host with several
// tracks does.
TEST_F(Instances, EachOnItsOwnAudioThreadAtOnce)
{
    std::vector<std::thread> threads;
    for (Voice& voice : voices)
        threads.emplace_back([&voice] { renders::play(*voice.plugin, voice.blocks, voice.samples.data()); });
    for (std::thread& thread : threads)
        thread.join();
    expectEachAsAlone();
}

}  // namespace
}  // namespace juce_host
