/*
 * Decodes a host's parameter event into a row position and clamped plain value, and moves
 * handed-over values into the engine where they differ from its own.
 */
#include "clap/param_events.h"

#include <cstring>

#include "clap/param_scale.h"

bool paramEventTarget(const clap_event_header* event, uint64_t* position, float* plain)
{
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE ||
        event->size < sizeof(clap_event_param_value))
        return false;
    // The size check above keeps these reads inside the event.
    const auto* change = reinterpret_cast<const clap_event_param_value*>(event);
    const uint64_t k = parameterIndexById(change->param_id);
    // Only a NaN differs from itself, and plainOfExposed would let it through.
    if (k >= parameterCount || change->value != change->value)
        return false;
    *position = k;
    *plain = static_cast<float>(plainOfExposed(parameterRecordAt(k), change->value));
    return true;
}

void paramTakeHandover(ShelfPlugin* shelf)
{
    ParameterValues taken;
    // Any entry handoverTake leaves alone then compares equal below and is skipped.
    memcpy(taken, shelf->audioValues, sizeof taken);
    if (!handoverTake(&shelf->values, taken))
        return;
    for (uint64_t k = 0; k < parameterCount; ++k)
        if (paramEventChanges(shelf, k, taken[k]))
            paramApply(shelf, k, taken[k]);
}
