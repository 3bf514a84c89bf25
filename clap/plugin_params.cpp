// The params extension: Cutoff and Gain with the VST 3 build's ids, names
// and defaults, on the scales of clap/param_scale.h, with texts that read
// back as shown (clap/param_text.h).
#include <cstring>

#include "clap/abi/params.h"
#include "clap/extensions.h"
#include "clap/param_events.h"
#include "clap/param_scale.h"
#include "clap/param_text.h"

namespace {

// The row of an id, or null.
const ParamData* recordOfId(clap_id id, uint64_t* position)
{
    *position = parameterIndexById(id);
    return *position < parameterCount ? parameterRecordAt(*position) : nullptr;
}

uint32_t paramsCount(const clap_plugin* plugin)
{
    return initializedPlugin(plugin) ? static_cast<uint32_t>(parameterCount) : 0;
}

// Every field is written, the host's struct may hold anything before. No
// cookie: events are looked up by id, so a host's cookie is never trusted.
bool paramsGetInfo(const clap_plugin* plugin, uint32_t index, clap_param_info* info)
{
    if (!initializedPlugin(plugin) || !info || index >= parameterCount)
        return false;
    const ParameterRow& row = parameterRows[index];
    const ParamData* record = parameterRecordAt(index);
    memset(info, 0, sizeof *info);
    info->id = row.id;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    info->cookie = nullptr;
    strncpy(info->name, row.title, sizeof info->name - 1);
    info->min_value = exposedMin(record);
    info->max_value = exposedMax(record);
    info->default_value = exposedDefault(index);
    return true;
}

// The values a save would write: those of the last load or flush, or of
// the last block that changed them, read without waiting on the audio
// thread (clap/value_handover.h).
bool paramsGetValue(const clap_plugin* plugin, clap_id id, double* value)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    uint64_t k;
    const ParamData* record = recordOfId(id, &k);
    if (!shelf || !record || !value)
        return false;
    ParameterValues values;
    handoverRead(&shelf->values, values);
    *value = exposedOfPlain(record, values[k]);
    return true;
}

// The plain value to the nearest hundredth (clap/param_text.h); false (and
// an empty text where there is room) when it does not fit.
bool paramsValueToText(const clap_plugin* plugin, clap_id id, double value, char* text, uint32_t capacity)
{
    uint64_t k;
    const ParamData* record = recordOfId(id, &k);
    if (!initializedPlugin(plugin) || !record || !text || capacity == 0)
        return false;
    char written[parameterTextCapacity];
    clapTextWrite(exposedAsPosition(record) ? parameterNormalizedToPlain(record, value) : value, written);
    const size_t length = strlen(written);
    if (length >= capacity) {
        text[0] = '\0';
        return false;
    }
    memcpy(text, written, length + 1);
    return true;
}

// A typed number with the row's unit or none ("2.5k", "2.5 kHz", "-6 dB"),
// clamped into the exposed range; a text without a number is refused.
bool paramsTextToValue(const clap_plugin* plugin, clap_id id, const char* text, double* value)
{
    uint64_t k;
    const ParamData* record = recordOfId(id, &k);
    double typed;
    if (!initializedPlugin(plugin) || !record || !text || !value || !clapTextRead(text, parameterRows[k].units, &typed))
        return false;
    const double exposed =
        exposedAsPosition(record) ? parameterNormalizedOfNumber(record, typed) : parameterAdjust(record, typed);
    const double low = exposedMin(record), high = exposedMax(record);
    *value = exposed < low ? low : exposed > high ? high : exposed;
    return true;
}

// Hands the events' values over as a state load does: while active they
// reach the engine at the next block start, while inactive at activation;
// get_value shows them at once. Pushes nothing; never waits.
void paramsFlush(const clap_plugin* plugin, const clap_input_events* events, const clap_output_events*)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!shelf)
        return;
    ParameterValues values{};
    bool set[parameterCount] = {};
    bool any = false;
    const uint32_t count = eventCount(events);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t k;
        float plain;
        if (paramEventTarget(events->get(events, i), &k, &plain)) {
            values[k] = plain;
            set[k] = any = true;
        }
    }
    if (any)
        handoverPut(&shelf->values, values, set);
}

}  // namespace

const clap_plugin_params clapParams = {paramsCount,       paramsGetInfo,     paramsGetValue,
                                       paramsValueToText, paramsTextToValue, paramsFlush};
