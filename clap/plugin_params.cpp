// The params extension: Cutoff and Gain with the VST 3 build's ids, names,
// defaults and texts, on the scales of clap/param_scale.h.
#include <cstring>

#include "clap/abi/params.h"
#include "clap/extensions.h"
#include "clap/param_events.h"
#include "clap/param_scale.h"
#include "core/parameter_text.h"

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

// The values a save would write: those of the last load, flush or processed
// block (a change the audio thread took while a save or load held the lock
// shows from its next block on).
bool paramsGetValue(const clap_plugin* plugin, clap_id id, double* value)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    uint64_t k;
    const ParamData* record = recordOfId(id, &k);
    if (!shelf || !record || !value)
        return false;
    float values[parameterCount];
    exchangeSnapshot(&shelf->exchange, values);
    *value = exposedOfPlain(record, values[k]);
    return true;
}

// The VST 3 controller's text of the same value; false (and an empty text
// where there is room) when it does not fit.
bool paramsValueToText(const clap_plugin* plugin, clap_id id, double value, char* text, uint32_t capacity)
{
    uint64_t k;
    const ParamData* record = recordOfId(id, &k);
    if (!initializedPlugin(plugin) || !record || !text || capacity == 0)
        return false;
    char written[parameterTextCapacity];
    if (exposedAsPosition(record))
        parameterTextOfNormalized(record, value, written);
    else
        parameterTextWrite(value, written);
    const size_t length = strlen(written);
    if (length >= capacity) {
        text[0] = '\0';
        return false;
    }
    memcpy(text, written, length + 1);
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A text starts with a number, after an optional minus sign: a digit, or a
// point and a digit (".5").
bool startsWithNumber(const char* text)
{
    const char* number = text[0] == '-' ? text + 1 : text;
    return isDigit(number[0]) || (number[0] == '.' && isDigit(number[1]));
}

// Reads what the VST 3 controller reads ("500", "500 Hz", "-6.5", ".5"), clamped
// into the exposed range; a text without a number is refused.
bool paramsTextToValue(const clap_plugin* plugin, clap_id id, const char* text, double* value)
{
    uint64_t k;
    const ParamData* record = recordOfId(id, &k);
    if (!initializedPlugin(plugin) || !record || !text || !value || !startsWithNumber(text))
        return false;
    const double typed = parameterTextRead(text);
    const double exposed =
        exposedAsPosition(record) ? parameterNormalizedOfNumber(record, typed) : parameterAdjust(record, typed);
    const double low = exposedMin(record), high = exposedMax(record);
    *value = exposed < low ? low : exposed > high ? high : exposed;
    return true;
}

// Applies the events to the values at once, out of a block: on the audio
// thread while active, on the main thread while inactive (the engine then
// starts on them at activate). Pushes nothing.
void paramsFlush(const clap_plugin* plugin, const clap_input_events* events, const clap_output_events*)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!shelf)
        return;
    const uint32_t count = eventCount(events);
    const bool locked = paramPassBegin(shelf, count);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t k;
        float plain;
        if (paramEventTarget(events->get(events, i), &k, &plain) && paramEventChanges(shelf, k, plain))
            exchangeStoreChange(&shelf->exchange, k, plain, locked, &shelf->engine);
    }
    paramPassEnd(shelf, locked);
}

}  // namespace

const clap_plugin_params clapParams = {paramsCount,       paramsGetInfo,     paramsGetValue,
                                       paramsValueToText, paramsTextToValue, paramsFlush};
