// The streams of the state calls, over a byte buffer, with the habits of real
// hosts to inject: a stream that moves only a few bytes (even one) a call,
// one that ends early, one that fails.
#pragma once

#include <cstdint>
#include <vector>

#include "clap/abi/state.h"

namespace claphost {

class InputStream {
public:
    explicit InputStream(std::vector<uint8_t> bytes = {});
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    std::vector<uint8_t> bytes;
    uint64_t position = 0;
    uint64_t maxChunk = UINT64_MAX;  // read gives at most this many bytes a call
    int failAtRead = 0;              // the read call (1-based) that answers -1, 0 for none
    int reads = 0;                   // read calls seen

    const clap_istream* stream() const { return &stream_; }

private:
    clap_istream stream_;
};

class OutputStream {
public:
    OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    std::vector<uint8_t> bytes;
    uint64_t maxChunk = UINT64_MAX;  // write takes at most this many bytes a call
    int failAtWrite = 0;             // the write call (1-based) that answers -1, 0 for none
    int fullAtWrite = 0;             // the write call (1-based) from which on write answers 0
    int writes = 0;

    const clap_ostream* stream() const { return &stream_; }

private:
    clap_ostream stream_;
};

}  // namespace claphost
