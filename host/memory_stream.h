// An IBStream over a byte buffer that can be told to misbehave, for the
// state calls of processor and controller.
#pragma once

#include <cstdint>
#include <vector>

#include "vst3/abi/stream.h"

namespace host {

struct MemoryStream : IBStream {
    MemoryStream();
    explicit MemoryStream(std::vector<uint8_t> bytes);

    std::vector<uint8_t> bytes;
    int64_t position = 0;

    // Faults to inject.
    bool failSeek = false;              // seek answers kResultFalse
    bool failTell = false;              // tell answers kResultFalse
    bool failRead = false;              // read answers kResultFalse and delivers nothing
    bool failWrite = false;             // write answers kResultFalse and stores nothing
    int32_t maxReadChunk = INT32_MAX;   // read delivers at most this many bytes a call
    int32_t maxWriteChunk = INT32_MAX;  // write stores at most this many bytes a call
    int64_t claimedSize = -1;           // >= 0: the end lies here, whatever the buffer holds

    int reads = 0;  // read calls seen
    int writes = 0;

    void rewind() { position = 0; }
};

}  // namespace host
