// WAV into a pipe, which libsndfile refuses to write since it goes back to
// the header at the end. libsndfile writes into this stream as into a
// seekable file; the stream holds the first megabytes back. A file that ends
// within them leaves complete, header and all. A longer one goes out with the
// sizes in its header marked unknown (0xFFFFFFFF), as streamed WAV has them,
// and readers take the samples up to the end of the stream.
#pragma once

#include <cstdint>
#include <sndfile.h>
#include <vector>

namespace shelvix_host {

class WavPipeStream {
public:
    explicit WavPipeStream(int fd);
    WavPipeStream(const WavPipeStream&) = delete;
    WavPipeStream& operator=(const WavPipeStream&) = delete;

    // For sf_open_virtual, with this stream as its user data.
    static SF_VIRTUAL_IO* io();
    // Sends what is still held, after sf_close; false on a write error.
    bool finish();
    int error() const { return error_; }  // errno of the failed write, or 0

private:
    static WavPipeStream& of(void* self) { return *static_cast<WavPipeStream*>(self); }
    sf_count_t put(const void* bytes, sf_count_t count);
    bool send(const unsigned char* bytes, size_t count);
    void markSizesUnknown();

    int fd_;
    int64_t sent_ = 0;  // bytes that left; later writes below this are dropped
    int64_t position_ = 0;
    int64_t length_ = 0;
    std::vector<unsigned char> held_;  // bytes sent_ .. length_
    int error_ = 0;
};

}  // namespace shelvix_host
