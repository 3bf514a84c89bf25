// The state extension: the VST 3 build's 8 bytes (core/state_format.h), so a
// state moves between the builds. Streams may move one byte per call: both
// directions loop. Stream access happens outside the value lock, so the audio
// thread's single try never waits on the host's I/O.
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
// refused state changes nothing.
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
    exchangeLoadState(&shelf->exchange, values);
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
    exchangeSnapshot(&shelf->exchange, values);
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
