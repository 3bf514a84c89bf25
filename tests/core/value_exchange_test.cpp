// The value exchange's promises, on the unit alone: who waits and who never
// does, what each operation leaves in the flags, and which side's values win.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/engine_defaults.h"
#include "core/value_exchange.h"
#include "tests/support/parameter_values.h"

namespace {

using test::defaultsWith;
using test::Values;

// Plays host and audio thread against one ValueExchange, which keeps a shared set and an audio set
// of values behind a lock. A load or a save leaves the exchange unsettled, and the next reconcile
// under the lock settles it. The stateLoaded flag picks the direction: set, the shared values
// replace the audio ones; clear, the audio values go to the shared set. Either way the engine ends
// up with the winning values.
constexpr ParameterId cutoff = dataCutoffParameterId, gain = dataGainParameterId;

// The values a test loads, and a change of one: neither any row's default.
Values stateValues()
{
    Values values = Values::defaults();
    // A quarter of the way up each range: Cutoff gets 20 + 19980 x 0.25 = 5015 and Gain -20 + 40 x
    // 0.25 = -10.
    for (uint64_t k = 0; k < parameterCount; ++k)
        values[k] = static_cast<float>(parameterRows[k].min + (parameterRows[k].max - parameterRows[k].min) * 0.25);
    return values;
}

struct Exchange {
    Exchange()
    {
        // The engine fills the array that then starts the exchange, so both sets and the engine
        // begin equal and settled.
        float defaults[parameterCount];
        engineInitAtDefaults(&engine, defaults);
        exchangeInit(&x, defaults);
    }
    Values audio() const { return Values(x.audioValues); }
    Values shared() const { return Values(x.sharedValues); }
    // The engine holds these values, as one told them directly does: every
    // byte of the two records the same (both start zeroed, padding too), but
    // whether a change is still to be folded in.
    bool engineHas(const Values& v) const
    {
        Engine told{};
        engineInit(&told);
        // The engine is addressed by the index in the row's record, which need not equal the row
        // number k.
        for (uint64_t k = 0; k < parameterCount; ++k)
            engineSetParameter(&told, parameterRecordAt(k)->index, v[k]);
        told.coeffs.changed = engine.coeffs.changed;
        return memcmp(&told.coeffs, &engine.coeffs, sizeof told.coeffs) == 0;
    }
    ValueExchange x;
    Engine engine{};
};

TEST(ValueExchangeUnit, TheAudioThreadTriesOnceAndAReleaseFreesTheLock)
{
    Exchange e;
    EXPECT_TRUE(exchangeSettled(&e.x));
    ASSERT_TRUE(exchangeTry(&e.x));
    // The lock does not count its holder: even the thread that has it is turned away.
    EXPECT_FALSE(exchangeTry(&e.x)) << "a second try while held fails at once";
    exchangeRelease(&e.x);
    EXPECT_TRUE(exchangeTry(&e.x));
    exchangeRelease(&e.x);
}

TEST(ValueExchangeUnit, HostThreadsWaitForTheHolder)
{
    Exchange e;
    ASSERT_TRUE(exchangeTry(&e.x));
    std::atomic<bool> loaded{false};
    std::thread host([&] {
        exchangeLoadState(&e.x, stateValues().asArray());
        loaded.store(true);
    });
    // Gives a load that ignored the lock time to finish. A thread that starts late cannot fail the
    // checks below, since the load cannot pass before the release.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(loaded.load()) << "setState went past a held lock";
    EXPECT_EQ(e.shared(), Values::defaults());
    // Must come before the join, or the two threads would wait for each other forever.
    exchangeRelease(&e.x);
    host.join();
    EXPECT_TRUE(loaded.load());
    EXPECT_EQ(e.shared(), stateValues());
}

TEST(ValueExchangeUnit, ALoadedStateWinsOverWhatTheAudioThreadTookMeanwhile)
{
    Exchange e;
    exchangeLoadState(&e.x, stateValues().asArray());
    EXPECT_FALSE(exchangeSettled(&e.x));
    EXPECT_EQ(e.x.stateLoaded, 1);
    EXPECT_EQ(e.audio(), Values::defaults()) << "loading leaves the audio thread's values alone";
    // With false for the lock not being held, 12 dB reaches the audio set only; the reconcile
    // below then overwrites it with the loaded -10 dB.
    exchangeStoreChange(&e.x, parameterPositionOf(gain), 12.0f, false, &e.engine);  // taken while the lock was busy
    ASSERT_TRUE(exchangeTry(&e.x));
    exchangeReconcile(&e.x, &e.engine);
    exchangeRelease(&e.x);
    EXPECT_EQ(e.audio(), stateValues());
    EXPECT_TRUE(e.engineHas(stateValues()));
    EXPECT_TRUE(exchangeSettled(&e.x));
    EXPECT_EQ(e.x.stateLoaded, 0);
}

TEST(ValueExchangeUnit, AChangeTakenDuringASaveReachesTheSharedSetAndTheEngineAtTheNextHolder)
{
    Exchange e;
    Values saved = Values::fill(-1.0f);
    exchangeSnapshot(&e.x, saved.asArray());
    EXPECT_EQ(saved, Values::defaults());
    EXPECT_FALSE(exchangeSettled(&e.x)) << "a save asks the audio thread to reconcile";
    EXPECT_EQ(e.x.stateLoaded, 0);
    // The 250 Hz waits in the audio set. With no state loaded, the reconcile carries it to the
    // shared set and the engine.
    exchangeStoreChange(&e.x, parameterPositionOf(cutoff), 250.0f, false, &e.engine);
    EXPECT_EQ(e.shared(), Values::defaults());
    EXPECT_TRUE(e.engineHas(Values::defaults()));
    ASSERT_TRUE(exchangeTry(&e.x));
    exchangeReconcile(&e.x, &e.engine);
    exchangeRelease(&e.x);
    EXPECT_EQ(e.shared(), defaultsWith(cutoff, 250.0f));
    EXPECT_TRUE(e.engineHas(defaultsWith(cutoff, 250.0f)));
    EXPECT_TRUE(exchangeSettled(&e.x));
}

TEST(ValueExchangeUnit, AHolderStoresAChangeOnBothSidesAndInTheEngine)
{
    Exchange e;
    ASSERT_TRUE(exchangeTry(&e.x));
    // With true the caller vouches for holding the lock, so nothing is left to reconcile
    // afterwards.
    exchangeStoreChange(&e.x, parameterPositionOf(gain), 20.0f, true, &e.engine);
    exchangeRelease(&e.x);
    EXPECT_EQ(e.audio(), defaultsWith(gain, 20.0f));
    EXPECT_EQ(e.shared(), defaultsWith(gain, 20.0f));
    EXPECT_TRUE(e.engineHas(defaultsWith(gain, 20.0f)));
    EXPECT_TRUE(exchangeSettled(&e.x));
}

TEST(ValueExchangeUnit, AdoptingOnTheMainThreadTakesAPendingStateAndFreesTheLock)
{
    Exchange e;
    exchangeLoadState(&e.x, stateValues().asArray());
    // Called without the lock held: it takes the lock, reconciles and lets go, as the last try
    // confirms.
    exchangeAdopt(&e.x, &e.engine);
    EXPECT_EQ(e.audio(), stateValues());
    EXPECT_TRUE(e.engineHas(stateValues()));
    EXPECT_TRUE(exchangeSettled(&e.x));
    EXPECT_TRUE(exchangeTry(&e.x));
}

}  // namespace
