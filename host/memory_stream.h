// An IBStream over a byte buffer for the state calls of processor and
// controller: it logs the calls it gets and can be told to misbehave. With a
// capacity it takes its storage up front and allocates nothing in its calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vst3/abi/stream.h"

namespace host {

// One call the plug-in made on the stream.
struct StreamCall {
    enum Kind : uint8_t { read, write, seek, tell } kind;
    int64_t amount = 0;       // read, write: the bytes asked for; seek: the position asked for
    int32_t mode = 0;         // seek: kIBSeekSet, kIBSeekCur or kIBSeekEnd
    bool nullResult = false;  // read, write, seek: the pointer for the count or position was null

    // "read 8", "write 8", "seek 0 2", "tell", with " null" after a null pointer.
    std::string text() const;
};

struct MemoryStream : IBStream {
    static constexpr int64_t unlimited = -1;
    static constexpr size_t logCapacity = 64;

    // capacity >= 0: the bytes never grow beyond it (a write stores what fits)
    // and their storage is reserved now.
    explicit MemoryStream(std::vector<uint8_t> bytes = {}, int64_t capacity = unlimited);

    std::vector<uint8_t> bytes;
    int64_t position = 0;
    const int64_t capacity;

    // Faults to inject.
    bool failSeek = false;                // seek answers kResultFalse
    bool failTell = false;                // tell answers kResultFalse
    bool failRead = false;                // read answers kResultFalse and delivers nothing
    bool failWrite = false;               // write answers kResultFalse and stores nothing
    int failingCall = 0;                  // this call (1-based, of all calls) fails as the flags above make it fail
    int32_t maxReadChunk = INT32_MAX;     // read delivers at most this many bytes a call
    int32_t maxWriteChunk = INT32_MAX;    // write stores at most this many bytes a call
    int64_t claimedSize = -1;             // >= 0: the end lies here, whatever the buffer holds
    std::optional<int64_t> toldPosition;  // tell reports this, wherever the stream stands
    std::optional<tresult> readResult, writeResult;  // read, write answer this, whatever they did
    std::optional<int32_t> reportedWritten;          // write reports this count, whatever it stored

    // What the plug-in did: the first logCapacity calls (storage reserved, so
    // that logging allocates nothing) and counts of all of them.
    std::vector<StreamCall> log;
    std::vector<std::string> logText() const;
    int calls = 0;
    int reads = 0;  // read calls seen
    int writes = 0;

    void rewind() { position = 0; }
};

}  // namespace host
