// The value exchange's promises, on the unit alone: who waits and who never
// does, what each operation leaves in the flags, and which side's values win.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/value_exchange.h"

namespace {

using Values = std::array<float, 2>;  // Cutoff (Hz), Gain (dB)

// Each test starts from a fresh engine and an exchange holding 1000 Hz and 0 dB on both sides. The
// helpers read the two sets without taking the lock, so call them where no other thread can be
// writing.
struct Exchange {
    Exchange()
    {
        engineInit(&engine);
        exchangeInit(&x, {1000.0f, 0.0f});
    }
    Values audio() const { return {x.audioValues[0], x.audioValues[1]}; }
    Values shared() const { return {x.sharedValues[0], x.sharedValues[1]}; }
    // The parameters the engine was given, as an engine told them directly holds them.
    bool engineHas(const Values& v) const
    {
        // The engine keeps the gain as a linear factor, not in dB. Sending the expected values
        // through a second engine gives both the same conversion and rounding, so exact equality
        // is the right comparison.
        Engine told;
        engineInit(&told);
        engineSetParameter(&told, engineParameterCutoff, v[0]);
        engineSetParameter(&told, engineParameterGain, v[1]);
        return engine.coeffs.cutoff == told.coeffs.cutoff && engine.coeffs.dc_gain == told.coeffs.dc_gain;
    }
    ValueExchange x;
    Engine engine;
};

TEST(ValueExchangeUnit, TheAudioThreadTriesOnceAndAReleaseFreesTheLock)
{
    Exchange e;
    EXPECT_TRUE(exchangeSettled(&e.x));
    ASSERT_TRUE(exchangeTry(&e.x));
    EXPECT_FALSE(exchangeTry(&e.x)) << "a second try while held fails at once";
    exchangeRelease(&e.x);
    EXPECT_TRUE(exchangeTry(&e.x));
    exchangeRelease(&e.x);
}

TEST(ValueExchangeUnit, HostThreadsWaitForTheHolder)
{
    Exchange e;
    ASSERT_TRUE(exchangeTry(&e.x));
    // Atomic because the host thread writes it while the test thread reads it.
    std::atomic<bool> loaded{false};
    std::thread host([&] {
        exchangeLoadState(&e.x, {300.0f, -6.0f});
        loaded.store(true);
    });
    // Gives the host thread time to reach the lock. If it starts late, the check below still
    // passes, so a slow machine can't cause a false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(loaded.load()) << "setState went past a held lock";
    // Read before the release, while the held lock still keeps the host thread from storing its
    // values.
    EXPECT_EQ(e.shared(), (Values{1000.0f, 0.0f}));
    exchangeRelease(&e.x);
    host.join();
    EXPECT_TRUE(loaded.load());
    EXPECT_EQ(e.shared(), (Values{300.0f, -6.0f}));
}

TEST(ValueExchangeUnit, ALoadedStateWinsOverWhatTheAudioThreadTookMeanwhile)
{
    Exchange e;
    exchangeLoadState(&e.x, {300.0f, -6.0f});
    EXPECT_FALSE(exchangeSettled(&e.x));
    EXPECT_EQ(e.x.stateLoaded, 1);
    EXPECT_EQ(e.audio(), (Values{1000.0f, 0.0f})) << "loading leaves the audio thread's values alone";
    // The false says the caller doesn't hold the lock, so the change goes to the audio side alone,
    // making it 1000 Hz and 12 dB. Reconciling then replaces the whole pair with the loaded 300 Hz
    // and -6 dB, not just the value that was left alone.
    exchangeStoreChange(&e.x, 1, 12.0f, false, &e.engine);  // taken while the lock was busy
    ASSERT_TRUE(exchangeTry(&e.x));
    exchangeReconcile(&e.x, &e.engine);
    exchangeRelease(&e.x);
    EXPECT_EQ(e.audio(), (Values{300.0f, -6.0f}));
    EXPECT_TRUE(e.engineHas({300.0f, -6.0f}));
    EXPECT_TRUE(exchangeSettled(&e.x));
    EXPECT_EQ(e.x.stateLoaded, 0);
}

TEST(ValueExchangeUnit, AChangeTakenDuringASaveReachesTheSharedSetAndTheEngineAtTheNextHolder)
{
    Exchange e;
    float saved[2];
    exchangeSnapshot(&e.x, saved);
    EXPECT_EQ((Values{saved[0], saved[1]}), (Values{1000.0f, 0.0f}));
    EXPECT_FALSE(exchangeSettled(&e.x)) << "a save asks the audio thread to reconcile";
    EXPECT_EQ(e.x.stateLoaded, 0);
    // With the lock not held, 250 Hz waits in the audio set while the shared set and the engine
    // stay at 1000 Hz. Because stateLoaded is 0, the reconcile below copies from the audio side to
    // the shared side, the opposite direction to a loaded state.
    exchangeStoreChange(&e.x, 0, 250.0f, false, &e.engine);
    EXPECT_EQ(e.shared(), (Values{1000.0f, 0.0f}));
    EXPECT_TRUE(e.engineHas({1000.0f, 0.0f}));
    ASSERT_TRUE(exchangeTry(&e.x));
    exchangeReconcile(&e.x, &e.engine);
    exchangeRelease(&e.x);
    EXPECT_EQ(e.shared(), (Values{250.0f, 0.0f}));
    EXPECT_TRUE(e.engineHas({250.0f, 0.0f}));
    EXPECT_TRUE(exchangeSettled(&e.x));
}

TEST(ValueExchangeUnit, AHolderStoresAChangeOnBothSidesAndInTheEngine)
{
    Exchange e;
    ASSERT_TRUE(exchangeTry(&e.x));
    // The true states that the caller holds the lock, so this must come after a successful
    // exchangeTry. Both sets and the engine then change at once and nothing is left to reconcile.
    exchangeStoreChange(&e.x, 1, 20.0f, true, &e.engine);
    exchangeRelease(&e.x);
    EXPECT_EQ(e.audio(), (Values{1000.0f, 20.0f}));
    EXPECT_EQ(e.shared(), (Values{1000.0f, 20.0f}));
    EXPECT_TRUE(e.engineHas({1000.0f, 20.0f}));
    EXPECT_TRUE(exchangeSettled(&e.x));
}

TEST(ValueExchangeUnit, AdoptingOnTheMainThreadTakesAPendingStateAndFreesTheLock)
{
    Exchange e;
    exchangeLoadState(&e.x, {5000.0f, 3.0f});
    exchangeAdopt(&e.x, &e.engine);
    EXPECT_EQ(e.audio(), (Values{5000.0f, 3.0f}));
    EXPECT_TRUE(e.engineHas({5000.0f, 3.0f}));
    EXPECT_TRUE(exchangeSettled(&e.x));
    // Taking the lock is the probe: it would fail if exchangeAdopt had kept it.
    EXPECT_TRUE(exchangeTry(&e.x));
}

}  // namespace
