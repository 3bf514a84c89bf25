/*
 * Keeps two copies of the parameter values in step, audioValues and sharedValues, and hands the
 * engine what changes. Loading a state and taking a snapshot touch only the shared copy, under the
 * lock; a reconcile pass then settles the differences. stateLoaded decides which copy wins, and
 * valuesSynced marks whether the two are taken to agree.
 */
#include "core/value_exchange.h"

#include <cstring>

#include "core/thread_yield.h"

static void setSynced(ValueExchange* exchange, uint8_t synced)
{
    std::atomic_ref<uint8_t>(exchange->valuesSynced).store(synced, std::memory_order_relaxed);
}

static void acquire(ValueExchange* exchange)
{
    // Yields between tries instead of spinning, so that the thread holding the lock can run and
    // release it.
    while (!exchangeTry(exchange))
        threadYield();
}

void exchangeInit(ValueExchange* exchange, const float (&values)[parameterCount])
{
    memcpy(exchange->audioValues, values, sizeof exchange->audioValues);
    memcpy(exchange->sharedValues, values, sizeof exchange->sharedValues);
    // Released without having been acquired: this sets the lock to free for the first user.
    exchangeRelease(exchange);
    setSynced(exchange, 1);
    exchange->stateLoaded = 0;
}

void exchangeReconcileNow(ValueExchange* exchange, Engine* engine)
{
    // Marked agreed before the values are read: a change that the audio
    // thread stores without the lock meanwhile (a host activating while it
    // processes) clears the mark after this, for the next pass.
    std::atomic_ref<uint8_t>(exchange->valuesSynced).store(1, std::memory_order_seq_cst);
    for (uint64_t k = 0; k < parameterCount; ++k) {
        const uint64_t index = parameterRecordAt(k)->index;
        // After a load the shared values win and every row goes to the engine, equal or not.
        // Otherwise the audio value wins: audio 0.5 against shared 0.3 leaves both at 0.5.
        if (exchange->stateLoaded) {
            exchange->audioValues[k] = exchange->sharedValues[k];
            engineSetParameter(engine, index, exchange->audioValues[k]);
        } else if (!(exchange->audioValues[k] == exchange->sharedValues[k])) {
            exchange->sharedValues[k] = exchange->audioValues[k];
            engineSetParameter(engine, index, exchange->sharedValues[k]);
        }
    }
    // Cleared only after the loop, since each row consults it.
    exchange->stateLoaded = 0;
}

void exchangeLoadState(ValueExchange* exchange, const float (&values)[parameterCount])
{
    acquire(exchange);
    // Clearing the mark tells the next pass that there is work; the values and stateLoaded change
    // under the same lock, so a pass holding it sees both or neither.
    setSynced(exchange, 0);
    memcpy(exchange->sharedValues, values, sizeof exchange->sharedValues);
    exchange->stateLoaded = 1;
    exchangeRelease(exchange);
}

void exchangeSnapshot(ValueExchange* exchange, float (&values)[parameterCount])
{
    acquire(exchange);
    // Copies the shared side, so a change that is so far only in audioValues is not in the
    // snapshot.
    memcpy(values, exchange->sharedValues, sizeof values);
    setSynced(exchange, 0);
    exchangeRelease(exchange);
}

void exchangeAdopt(ValueExchange* exchange, Engine* engine)
{
    acquire(exchange);
    exchangeReconcile(exchange, engine);
    exchangeRelease(exchange);
}
