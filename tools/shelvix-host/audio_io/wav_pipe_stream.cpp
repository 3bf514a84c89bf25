/*
 * Stands in as a seekable file for libsndfile while the bytes go down a descriptor that need not
 * seek. The callbacks from io() move position_ and copy out of held_, while put() drops, holds or
 * sends what is written. held_ mirrors offsets sent_ to length_, so an offset becomes an index by
 * subtracting sent_. Once the buffer fills it leaves whole, and later appends bypass it. finish()
 * belongs after sf_close, whose header rewrite must still land in held_.
 */
#include "tools/shelvix-host/audio_io/wav_pipe_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace shelvix_host {
namespace {

constexpr size_t kHeld = size_t{4} << 20;  // what a WAV may take to stay exact

uint32_t little32(const unsigned char* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

WavPipeStream::WavPipeStream(int fd)
    : fd_(fd)
{
    held_.reserve(kHeld);
}

SF_VIRTUAL_IO* WavPipeStream::io()
{
    static SF_VIRTUAL_IO table = {
        [](void* self) -> sf_count_t { return of(self).length_; },
        [](sf_count_t offset, int whence, void* self) -> sf_count_t {
            WavPipeStream& s = of(self);
            const int64_t base = whence == SEEK_CUR ? s.position_ : whence == SEEK_END ? s.length_ : 0;
            if (base + offset < 0)
                return -1;
            s.position_ = base + offset;
            return s.position_;
        },
        [](void* bytes, sf_count_t count, void* self) -> sf_count_t {  // libsndfile reads back only its header
            WavPipeStream& s = of(self);
            // Bytes below sent_ are no longer in held_, and the index computed below would go
            // negative for them.
            if (s.position_ < s.sent_)
                return 0;
            const int64_t from = s.position_;
            const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, s.length_ - from));
            if (n > 0)
                std::memcpy(bytes, s.held_.data() + (from - s.sent_), static_cast<size_t>(n));
            s.position_ = from + n;
            return n;
        },
        [](const void* bytes, sf_count_t count, void* self) -> sf_count_t { return of(self).put(bytes, count); },
        [](void* self) -> sf_count_t { return of(self).position_; },
    };
    return &table;
}

sf_count_t WavPipeStream::put(const void* data, sf_count_t count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    int64_t at = position_, n = count;
    // With 4194304 bytes sent, a 44-byte header rewrite at offset 0 skips all 44 and sends
    // nothing, yet the call returns 44, so libsndfile sees no failed write.
    if (at < sent_) {  // the header again, after it left: too late
        const int64_t skipped = std::min(n, sent_ - at);
        bytes += skipped;
        at += skipped;
        n -= skipped;
    }
    if (n > 0 && at == length_ && held_.empty() && sent_ > 0) {  // past the header: straight through
        if (!send(bytes, static_cast<size_t>(n)))
            return 0;
        sent_ = length_ = at + n;
    } else if (n > 0) {
        const size_t offset = static_cast<size_t>(at - sent_);
        if (offset + static_cast<size_t>(n) > held_.size())
            held_.resize(offset + static_cast<size_t>(n));
        std::memcpy(held_.data() + offset, bytes, static_cast<size_t>(n));
        length_ = std::max(length_, at + n);
        if (held_.size() >= kHeld) {
            // The first flush is the last moment at which the header is still in memory and can be
            // changed.
            if (sent_ == 0)
                markSizesUnknown();
            if (!send(held_.data(), held_.size()))
                return 0;
            sent_ = length_;
            held_.clear();
        }
    }
    position_ += count;
    return count;
}

void WavPipeStream::markSizesUnknown()
{
    if (held_.size() < 12 || std::memcmp(held_.data(), "RIFF", 4) != 0)
        return;
    std::memset(held_.data() + 4, 0xFF, 4);
    for (size_t at = 12; at + 8 <= held_.size();) {
        if (std::memcmp(held_.data() + at, "data", 4) == 0) {
            std::memset(held_.data() + at + 4, 0xFF, 4);
            return;
        }
        // A chunk of 17 bytes advances by 8 + 18. A size of 0xFFFFFFFF wraps to 0, but the step is
        // still 8, so the loop ends.
        at += 8 + ((little32(held_.data() + at + 4) + 1) & ~uint32_t{1});  // chunks are padded to even sizes
    }
}

bool WavPipeStream::send(const unsigned char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd_, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as EIO, so that the loop cannot spin without progress.
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool WavPipeStream::finish()
{
    // After a failed write the rest is not tried again, since part of held_ may already have left.
    const bool sent = error_ == 0 && send(held_.data(), held_.size());
    held_.clear();
    return sent;
}

}  // namespace shelvix_host
