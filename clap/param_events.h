// Parameter values on their way to the engine: the events of a process or
// flush call, and what the host's threads handed over (clap/value_handover.h).
#pragma once

#include "clap/abi/events.h"
#include "clap/shelf_plugin.h"

// The row position and plain value a core PARAM_VALUE event sets, or false
// for any other event: another space or type, one too short to be a
// PARAM_VALUE, an unknown id, a NaN. The value is clamped into its range;
// the cookie is never read (hosts may send NULL), only the id.
bool paramEventTarget(const clap_event_header* event, uint64_t* position, float* plain);

// Whether a value differs from the one the engine has: an unchanged one
// changes nothing, as the VST 3 processor skips a point of the same value.
inline bool paramEventChanges(const ShelfPlugin* shelf, uint64_t position, float plain)
{
    return !(shelf->audioValues[position] == plain);
}

// The number of events in a host's list; 0 for a missing list or function.
inline uint32_t eventCount(const clap_input_events* events)
{
    return events && events->size && events->get ? events->size(events) : 0;
}

// A changed value into the engine, by the engine's owner (not published yet).
inline void paramApply(ShelfPlugin* shelf, uint64_t position, float plain)
{
    shelf->audioValues[position] = plain;
    engineSetParameter(&shelf->engine, parameterRecordAt(position)->index, plain);
}

// At a block start (or at activation): what the host's threads handed over
// reaches the engine, and is published.
void paramTakeHandover(ShelfPlugin* shelf);
