// A host that breaks the threading rules: setActive(true) while process runs
// on the audio thread. Activation holds the value lock for a moment; a block
// whose changes arrive then stores them on the audio side only, and the next
// pass that gets the lock must still hand them to the engine, also when the
// host sends the same value again (which is no change to the audio side).
// Hosts that keep the rules get the bits they always got.
#include <atomic>
#include <thread>

#include "tests/processor/fingerprint.h"
#include "tests/processor/processor_under_test.h"

namespace proc {
namespace {

// The same block through two processors: the outputs, bit for bit.
void expectSameBlock(ProcessorUnderTest& a, ProcessorUnderTest& b, IParameterChanges* changes, const char* what)
{
    const std::vector<float> in = noise(256, 5);
    const std::vector<float> outA = a.run(in, changes), outB = b.run(in, changes);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_TRUE(sameBits(outA[i], outB[i]))
            << what << ": sample " << i << ": " << outA[i] << " against " << outB[i];
}

// A host that keeps the rules, its state calls now and then busy while a
// block arrives (the test holds the lock as a save or a load holds it, with
// the flags each leaves), and real saves and loads between blocks: the bits
// these blocks have always given.
TEST(ActivationDuringProcessing, HostsThatKeepTheRulesKeepTheirBits)
{
    ProcessorUnderTest p;
    p.activate(48000);
    ValueExchange& exchange = p.exchange();
    Fingerprint fingerprint;
    const int32_t sizes[] = {64, 7, 128, 1, 256, 33};
    for (int i = 0; i < 300; ++i) {
        const int32_t size = sizes[i % 6];
        host::ParameterChanges changes;
        if (i % 3 == 0)
            changes.add({gain, 0, ((i * 53) % 41) / 40.0});
        if (i % 5 == 0)
            changes.add({cutoff, size / 2, ((i * 37) % 101) / 100.0});
        const bool saving = i % 4 == 1, loading = i % 9 == 2;
        if (saving || loading) {
            ASSERT_TRUE(exchangeTry(&exchange));
            std::atomic_ref<uint8_t>(exchange.valuesSynced).store(0);
            if (loading) {
                exchange.sharedValues[0] = 100.0f + static_cast<float>(i);
                exchange.sharedValues[1] = static_cast<float>(i % 40 - 20);
                exchange.stateLoaded = 1;
            }
        }
        fingerprint.add(p.run(noise(static_cast<size_t>(size), static_cast<uint32_t>(i + 1)), &changes));
        if (saving || loading)
            exchangeRelease(&exchange);
        if (i % 13 == 0)
            fingerprint.add({p.values()[0], p.values()[1]});
        if (i % 17 == 0)
            ASSERT_EQ(p.loadState(stateBytes(500.0f + static_cast<float>(i), 6.0f)), kResultOk);
    }
    EXPECT_EQ(fingerprint.value(), 0x0598DFD424CE886Dull) << std::hex << "fingerprint 0x" << fingerprint.value();
}

// The lock held as activation holds it while it finds nothing to reconcile:
// the flags stay as they were.
TEST(ActivationDuringProcessing, AChangeTakenWhileActivationHoldsTheLockReachesTheEngineAtTheNextPass)
{
    ProcessorUnderTest racing, reference;
    racing.activate();
    reference.activate();
    host::ParameterChanges twelveDb({{gain, 0, gainNormalized(12.0)}});

    ASSERT_TRUE(exchangeTry(&racing.exchange()));
    const std::vector<float> in = noise(256, 4);
    const std::vector<float> first = racing.run(in, &twelveDb);
    exchangeRelease(&racing.exchange());
    EXPECT_EQ(racing.exchange().audioValues[1], 12.0f);
    EXPECT_EQ(racing.exchange().sharedValues[1], 0.0f) << "stored with the lock busy";
    EXPECT_EQ(racing.exchange().valuesSynced, 0) << "the sets disagree and must say so";
    const std::vector<float> untouched = reference.run(in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_TRUE(sameBits(first[i], untouched[i])) << "sample " << i << " of the block with the lock busy";

    // The value sent again: the racing processor reconciles before the block,
    // the reference takes it as a change there.
    expectSameBlock(racing, reference, &twelveDb, "the block after");
    EXPECT_EQ(racing.exchange().sharedValues[1], 12.0f);
    EXPECT_EQ(racing.exchange().valuesSynced, 1);
    expectSameBlock(racing, reference, nullptr, "the block after that");
}

// Real threads: the host calls setActive(true) over and over while the
// audio thread plays blocks that all set Gain to +12 dB. Whichever pass met
// an activation, once the threads are apart the processor must be where a
// processor given +12 dB is.
TEST(ActivationDuringProcessing, RacingActivationsLoseNoChange)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the host races the audio thread on purpose";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the host races the audio thread on purpose";
#endif
#endif
    constexpr int trials = 1500, blocks = 8;
    ProcessorUnderTest reference;
    reference.activate();
    host::ParameterChanges referenceChange({{gain, 0, gainNormalized(12.0)}});
    reference.run(ones(32), &referenceChange);
    ASSERT_EQ(reference.component->lpVtbl->setActive(reference.component, false), kResultOk);
    ASSERT_EQ(reference.component->lpVtbl->setActive(reference.component, true), kResultOk);
    const std::vector<float> in = noise(64, 6), expected = reference.run(in);

    int lost = 0;
    for (int trial = 0; trial < trials; ++trial) {
        ProcessorUnderTest p;
        p.activate();
        std::atomic<bool> activating{false}, done{false};
        std::thread audio([&] {
            host::ParameterChanges change({{gain, 0, gainNormalized(12.0)}});
            std::vector<float> block = ones(32);
            while (!activating.load())
                std::this_thread::yield();
            for (int b = 0; b < blocks; ++b)
                p.processMono(block.data(), block.data(), static_cast<int32_t>(block.size()), &change);
            done.store(true);
        });
        do {
            ASSERT_EQ(p.component->lpVtbl->setActive(p.component, true), kResultOk);
            activating.store(true);
        } while (!done.load());
        audio.join();
        // Apart again: the host sends the value once more, and a restart
        // plays from the values the processor holds.
        host::ParameterChanges again({{gain, 0, gainNormalized(12.0)}});
        p.run(ones(32), &again);
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, false), kResultOk);
        ASSERT_EQ(p.component->lpVtbl->setActive(p.component, true), kResultOk);
        const std::vector<float> out = p.run(in);
        bool same = p.exchange().sharedValues[1] == 12.0f;
        for (size_t i = 0; i < in.size() && same; ++i)
            same = sameBits(out[i], expected[i]);
        lost += same ? 0 : 1;
    }
    EXPECT_EQ(lost, 0) << "of " << trials << " trials, the +12 dB never reached the engine";
}

}  // namespace
}  // namespace proc
