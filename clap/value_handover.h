// The parameter values that the host's threads and the audio thread share,
// in two 64-bit words that each side reads and writes atomically, so that
// neither side ever waits for the other and a main-thread call never moves
// an event:
//
// - published: every value as the audio thread last applied it. The audio
//   thread writes it at each block start that takes something and after
//   each block that changed a value; activation writes it while nothing
//   processes.
// - pending: the values of state loads and flushes that the audio thread has
//   not taken yet, one lane per parameter; an empty lane holds a NaN, which
//   no value ever is. The host's threads merge lanes in (a compare-exchange
//   loop among themselves); the audio thread takes the word whole at its next
//   block start, whichever came first, and activation takes it while nothing
//   processes.
//
// A reader (get_value, save) sees pending over published: a load or flush
// shows at once, and an event shows once its block is done. Values are
// plain, by row position (metadata/parameters.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "metadata/parameters.h"

static_assert(parameterCount * sizeof(float) <= sizeof(uint64_t),
              "each handover word holds every parameter's float: more parameters need wider words");
static_assert(std::atomic_ref<uint64_t>::is_always_lock_free, "the handover words must be lock-free");

struct ValueHandover {
    uint64_t published;
    uint64_t pending;
};

using ParameterValues = float[parameterCount];

// Both words before any other thread can see them: published at these
// values, nothing pending.
void handoverInit(ValueHandover* handover, const ParameterValues& values);

// ---- any thread ----

// The values as a host sees them: pending lanes over the published ones.
void handoverRead(const ValueHandover* handover, ParameterValues& values);

// ---- the host's threads (and a flush on the audio thread) ----

// Merges the lanes k with set[k] into the pending word; never waits on the
// audio thread.
void handoverPut(ValueHandover* handover, const ParameterValues& values, const bool (&set)[parameterCount]);

// ---- the audio thread, or activation while nothing processes ----

// Takes what is pending into values (the caller's own, as last applied) and
// publishes them; false when nothing was pending. Never waits: a put that
// keeps racing the take is left for the next block start.
bool handoverTake(ValueHandover* handover, ParameterValues& values);

void handoverPublish(ValueHandover* handover, const ParameterValues& values);
