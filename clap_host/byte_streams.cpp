/*
 * Serves a plug-in's state load and save from byte vectors through C callbacks that find their C++
 * object in ctx. Each call is counted first, then checked against the injected failures, and only
 * then moves bytes, at most maxChunk of them. ctx holds the object's own address, which is why
 * neither stream can be copied.
 */
#include "clap_host/byte_streams.h"

#include <algorithm>
#include <cstring>

namespace claphost {

namespace {

int64_t readBytes(const clap_istream* stream, void* buffer, uint64_t size)
{
    InputStream& in = *static_cast<InputStream*>(stream->ctx);
    if (++in.reads == in.failAtRead)
        return -1;
    // A position at or past the end gives 0 left, so the call answers 0, the end of the stream,
    // and the unsigned subtraction cannot wrap.
    const uint64_t left = in.bytes.size() - std::min<uint64_t>(in.position, in.bytes.size());
    const uint64_t n = std::min({size, left, in.maxChunk});
    if (n > 0)
        std::memcpy(buffer, in.bytes.data() + in.position, n);
    in.position += n;
    return static_cast<int64_t>(n);
}

int64_t writeBytes(const clap_ostream* stream, const void* buffer, uint64_t size)
{
    OutputStream& out = *static_cast<OutputStream*>(stream->ctx);
    ++out.writes;
    if (out.writes == out.failAtWrite)
        return -1;
    if (out.fullAtWrite > 0 && out.writes >= out.fullAtWrite)
        return 0;
    const uint64_t n = std::min(size, out.maxChunk);
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    out.bytes.insert(out.bytes.end(), bytes, bytes + n);
    return static_cast<int64_t>(n);
}

}  // namespace

InputStream::InputStream(std::vector<uint8_t> bytes)
    : bytes(std::move(bytes))
    , stream_{this, readBytes}
{
}

OutputStream::OutputStream()
    : stream_{this, writeBytes}
{
}

}  // namespace claphost
