// Parameter events of a process or flush call, met with the values of the
// host's threads through the value exchange (core/value_exchange.h has the
// rule): the caller tries the lock once, applies the events, gives it back.
#pragma once

#include "clap/abi/events.h"
#include "clap/shelf_plugin.h"

// The row position and plain value a core PARAM_VALUE event sets, or false
// for any other event: another space or type, one too short to be a
// PARAM_VALUE, an unknown id, a NaN. The value is clamped into its range;
// the cookie is never read (hosts may send NULL), only the id.
bool paramEventTarget(const clap_event_header* event, uint64_t* position, float* plain);

// Whether a value differs from the one the audio thread has: an unchanged
// one changes nothing, as the VST 3 processor skips a point of the same value.
inline bool paramEventChanges(const ShelfPlugin* shelf, uint64_t position, float plain)
{
    return !(shelf->exchange.audioValues[position] == plain);
}

// The number of events in a host's list; 0 for a missing list or function.
inline uint32_t eventCount(const clap_input_events* events)
{
    return events && events->size && events->get ? events->size(events) : 0;
}

// The parameter pass's start: the lock is tried once, and only if there are
// events or a load or save is waiting to be reconciled. True if held.
inline bool paramPassBegin(ShelfPlugin* shelf, uint32_t events)
{
    ValueExchange* exchange = &shelf->exchange;
    const bool locked = (events > 0 || !exchangeSettled(exchange)) && exchangeTry(exchange);
    if (locked)
        exchangeReconcile(exchange, &shelf->engine);
    return locked;
}

inline void paramPassEnd(ShelfPlugin* shelf, bool locked)
{
    if (locked)
        exchangeRelease(&shelf->exchange);
}
