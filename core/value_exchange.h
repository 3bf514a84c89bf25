// The parameter values that the host's threads and the audio thread share,
// and the one rule by which they meet, for every plug-in format:
//
// - The audio thread never waits. It tries the lock at most once per
//   parameter pass (exchangeTry) and never retries; without the lock, the
//   changes it takes stay in audioValues until a later pass gets the lock.
// - The host's threads may wait (a state load, a state save, and activation
//   while nothing is processed): they spin on the lock, yielding the thread,
//   and hold it only for a few stores, never for stream access or memory.
// - Every holder leaves the flags saying what it did, so nothing taken under
//   a busy lock is lost: a load (exchangeLoadState) clears valuesSynced and
//   sets stateLoaded, a save (exchangeSnapshot) clears valuesSynced, a
//   reconciliation sets valuesSynced and clears stateLoaded, a change the
//   audio thread stores without the lock clears valuesSynced. valuesSynced
//   set means both sets agree.
//
// A format's audio pass: exchangeTry once; if held, exchangeReconcile; then
// exchangeStoreChange for each change the host sends, saying whether the lock
// is held; then, if held, exchangeRelease. A pass with no changes may skip the
// try while exchangeSettled holds (the VST 3 processor does). Its state load
// and save call exchangeLoadState and exchangeSnapshot, its activation
// exchangeAdopt.
//
// audioValues belong to the audio thread (and to initialization and
// activation while nothing is processed); sharedValues and stateLoaded to the
// lock holder. The lock byte and valuesSynced are only touched atomically, so
// that the audio thread can see without the lock that there is nothing to
// reconcile. Values are plain, by row position (metadata/parameters.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "metadata/parameters.h"

struct ValueExchange {
    float audioValues[parameterCount];   // plain values as last taken on the audio thread
    float sharedValues[parameterCount];  // plain values of state loads and saves; under the lock
    uint8_t valuesLock;                  // 0 free, 1 held
    uint8_t valuesSynced;                // 0: the next holder on the audio thread reconciles
    uint8_t stateLoaded;                 // 1: a load left values that the audio thread must adopt
};

// ---- before any other thread can see it ----

// Both sets at these values, the lock free, the sets agreed.
void exchangeInit(ValueExchange* exchange, const float (&values)[parameterCount]);
// A braced list of values takes one per row: a shorter one, which the array
// would take with zeros for the rest, does not compile.
template<size_t N>
requires(N != parameterCount) void exchangeInit(ValueExchange*, const float (&)[N]) = delete;

// ---- audio thread ----

// One try, no wait: true when the caller now holds the lock.
inline bool exchangeTry(ValueExchange* exchange)
{
    return std::atomic_ref<uint8_t>(exchange->valuesLock).exchange(1, std::memory_order_acquire) == 0;
}

inline void exchangeRelease(ValueExchange* exchange)
{
    std::atomic_ref<uint8_t>(exchange->valuesLock).store(0, std::memory_order_release);
}

// Nothing to reconcile since the last holder did: no load or save has held
// the lock since. Read without the lock.
inline bool exchangeSettled(const ValueExchange* exchange)
{
    return std::atomic_ref<const uint8_t>(exchange->valuesSynced).load(std::memory_order_relaxed) != 0;
}

// Holder only. After a load the state's values win (audioValues and the
// engine take them); after a save the values the audio thread took
// meanwhile are handed on to sharedValues and the engine.
void exchangeReconcileNow(ValueExchange* exchange, Engine* engine);
inline void exchangeReconcile(ValueExchange* exchange, Engine* engine)
{
    if (!exchangeSettled(exchange))
        exchangeReconcileNow(exchange, engine);
}

// A changed plain value of parameter k: into audioValues always; with the
// lock held also into sharedValues and the engine. Without it the sets now
// disagree, and the next pass that gets the lock must reconcile: a load or a
// save holding the lock says so itself, but a host that activates while it
// processes (against the threading rules) would leave them marked agreed,
// and the value sent again would be skipped as unchanged.
inline void exchangeStoreChange(ValueExchange* exchange, uint64_t k, float plain, bool locked, Engine* engine)
{
    exchange->audioValues[k] = plain;
    if (locked) {
        exchange->sharedValues[k] = plain;
        engineSetParameter(engine, parameterRecordAt(k)->index, plain);
    } else {
        std::atomic_ref<uint8_t>(exchange->valuesSynced).store(0, std::memory_order_seq_cst);
    }
}

// ---- host threads: these wait for the lock ----

// A state's values, already adjusted to their ranges, for the audio thread
// to adopt at its next pass that gets the lock.
void exchangeLoadState(ValueExchange* exchange, const float (&values)[parameterCount]);
template<size_t N>
requires(N != parameterCount) void exchangeLoadState(ValueExchange*, const float (&)[N]) = delete;

// The shared values as they stand, for a save.
void exchangeSnapshot(ValueExchange* exchange, float (&values)[parameterCount]);

// While nothing is processed (activation): the audio thread's reconciliation,
// done now, so that a state loaded before activation reaches the engine.
void exchangeAdopt(ValueExchange* exchange, Engine* engine);
