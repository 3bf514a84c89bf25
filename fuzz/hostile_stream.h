// An IBStream that answers as the fuzzer scripts it: any result code from
// seek, tell, read and write, a position that tell may lie about, reads and
// writes in short chunks, and byte counts that may not match what was moved.
// It logs every call, and it can say what the plug-in must make of it.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "vst3/abi/stream.h"

namespace fuzz {

struct StreamScript {
    tresult seekResult[2] = {kResultOk, kResultOk};  // the first seek, then every later one
    tresult tellResult = kResultOk;
    bool tellLies = false;  // tell reports toldPosition instead of the true position
    int64_t toldPosition = 0;
    int32_t readChunk = 0;  // > 0: a read moves at most this many bytes
    tresult readResult = kResultOk;
    int32_t readCountError = 0;  // added to the count that read reports
    int32_t writeChunk = 0;
    tresult writeResult = kResultOk;
    int32_t writeCountError = 0;

    static StreamScript from(Input& in);
};

struct StreamCall {
    enum Kind { read, write, seek, tell } kind;
    int64_t first;   // read/write: numBytes; seek: pos
    int32_t second;  // seek: mode
    bool operator==(const StreamCall&) const = default;
};

// The byte a hostile read leaves in the part of the buffer it did not fill.
inline constexpr uint8_t junkByte = 0xA5;

struct HostileStream : IBStream {
    HostileStream(const StreamScript& script, std::vector<uint8_t> bytes);

    StreamScript script;
    std::vector<uint8_t> bytes;
    int64_t position = 0;
    int seeks = 0;
    std::vector<StreamCall> calls;
};

// What reading the whole stream must come to: the documented order of calls
// (seek to the end, tell, seek to the start, one read of the told size) and
// whether it succeeds with which bytes. Streams claiming more than
// maxStateLength bytes are refused before anything is read.
struct ExpectedRead {
    bool ok = false;
    std::vector<uint8_t> data;  // the bytes the plug-in ends up with
    std::vector<StreamCall> calls;
};
inline constexpr int64_t maxStateLength = int64_t{1} << 20;
ExpectedRead expectedRead(const StreamScript& script, const std::vector<uint8_t>& bytes);

}  // namespace fuzz
