// The state extension: the VST 3 build's 8 bytes (core/state_format.h), so a
// state moves between the builds. Streams may move one byte per call: both
// directions loop. The values go through the handover (clap/value_handover.h):
// neither call waits on the audio thread, nor it on them.
#include "clap/abi/state.h"
#include "clap/extensions.h"
#include "clap/shelf_plugin.h"
#include "core/state_format.h"

namespace {

// Reads until the stream ends or `capacity` bytes are in; false on an error.
bool readAll(const clap_istream* stream, unsigned char* bytes, size_t capacity, size_t* length)
{
    size_t got = 0;
    while (got < capacity) {
        const int64_t n = stream->read(stream, bytes + got, capacity - got);
        if (n == 0)
            break;
        if (n < 0 || static_cast<uint64_t>(n) > capacity - got)
            return false;
        got += static_cast<size_t>(n);
    }
    *length = got;
    return true;
}

// Takes exactly what the VST 3 processor takes: a stream of exactly one
// layout's bytes without a NaN, clamped into the ranges. The buffer holds the
// longest layout and one byte more, to see that the stream ends there. A
// refused state changes nothing. A state that changes a value has the host
// read the values again (its params rescan), as the CLAP params header asks
// after a preset load.
bool stateLoad(const clap_plugin* plugin, const clap_istream* stream)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!shelf || !stream || !stream->read)
        return false;
    unsigned char bytes[stateSizeMax + 1];
    size_t length;
    float values[parameterCount];
    if (!readAll(stream, bytes, sizeof bytes, &length) || !stateDecode(bytes, length, values))
        return false;
    ParameterValues before;
    handoverRead(&shelf->values, before);
    bool set[parameterCount], changed = false;
    for (uint64_t k = 0; k < parameterCount; ++k) {
        set[k] = true;
        changed = changed || !(before[k] == values[k]);
    }
    handoverPut(&shelf->values, values, set);
    const clap_host_params* hostParams = shelf->hostParams;
    if (changed && hostParams && hostParams->rescan)
        hostParams->rescan(shelf->host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

// A write that moves nothing, or fails, or claims more than it was given,
// ends the loop with false.
bool stateSave(const clap_plugin* plugin, const clap_ostream* stream)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!shelf || !stream || !stream->write)
        return false;
    float values[parameterCount];
    handoverRead(&shelf->values, values);
    unsigned char bytes[stateSize];
    stateEncode(values, bytes);
    size_t put = 0;
    while (put < stateSize) {
        const int64_t n = stream->write(stream, bytes + put, stateSize - put);
        if (n <= 0 || static_cast<uint64_t>(n) > stateSize - put)
            return false;
        put += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

const clap_plugin_state clapState = {stateSave, stateLoad};
