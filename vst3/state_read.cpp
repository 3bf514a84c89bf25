/*
 * Loads a saved state from a host's stream and turns it into parameter values. The whole stream is
 * first copied to the heap, then decoded, and the copy is freed whether or not decoding succeeds.
 */
#include "vst3/state_read.h"

#include <cstdlib>

bool stateRead(IBStream* stream, void** data, int64_t* length)
{
    *data = nullptr;
    *length = 0;
    int64_t size = 0;
    // Seeking to the end measures the stream, and the last seek makes the read start at byte 0.
    if (stream->lpVtbl->seek(stream, 0, kIBSeekEnd, nullptr) != kResultOk ||
        stream->lpVtbl->tell(stream, &size) != kResultOk ||
        stream->lpVtbl->seek(stream, 0, kIBSeekSet, nullptr) != kResultOk)
        return false;
    // An empty stream counts as read, with null data and length 0.
    if (size <= 0)
        return true;
    if (size > stateReadMaxLength)
        return false;
    char* buffer = static_cast<char*>(malloc(static_cast<size_t>(size)));
    if (!buffer)
        return false;
    // One read asks for everything; a short read is a failure, never retried.
    const int32_t want = static_cast<int32_t>(size);
    int32_t got = 0;
    stream->lpVtbl->read(stream, buffer, want, &got);
    if (got != want) {
        free(buffer);
        return false;
    }
    *data = buffer;
    *length = size;
    return true;
}

bool stateReadValues(IBStream* stream, float (&plain)[parameterCount])
{
    if (!stream)
        return false;
    void* data;
    int64_t length;
    if (!stateRead(stream, &data, &length))
        return false;
    const bool read = stateDecode(data, static_cast<size_t>(length), plain);
    free(data);
    return read;
}
