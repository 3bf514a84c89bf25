/*
 * Serves stream calls from a byte vector while applying the faults set in the object's fields.
 * Read, write, seek and tell each pass through enter first, which counts and logs the call and
 * says whether it must fail; only then do they move data or the shared position. Overrides for
 * results and counts are applied last, so they change what the caller is told, not what happened.
 */
#include "host/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

MemoryStream* self(IBStream* stream)
{
    return static_cast<MemoryStream*>(stream);
}

// Counts and logs the call; true when it is the one told to fail.
bool enter(MemoryStream* s, const StreamCall& call)
{
    ++s->calls;
    // Stopping at logCapacity keeps push_back inside the storage reserved by the constructor, so
    // logging never allocates during a call.
    if (s->log.size() < MemoryStream::logCapacity)
        s->log.push_back(call);
    // calls was raised above, so a failingCall of 1 hits the first call and the default 0 matches
    // none.
    return s->calls == s->failingCall;
}

tresult queryInterface(IBStream* stream, const char* iid, void** obj)
{
    if (tuidEquals(iid, Steinberg_FUnknown_iid) || tuidEquals(iid, Steinberg_IBStream_iid)) {
        *obj = stream;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t addRef(IBStream*)
{
    return 1;  // owned by the test, never freed through its count
}

uint32_t release(IBStream*)
{
    return 1;
}

int64_t endOf(const MemoryStream* s)
{
    // Only seeking from the end uses this; read goes by the real buffer. With 8 bytes and a
    // claimedSize of 100, seeking to the end lands at 100, where a read delivers nothing.
    return s->claimedSize >= 0 ? s->claimedSize : static_cast<int64_t>(s->bytes.size());
}

tresult read(IBStream* stream, void* buffer, int32_t numBytes, int32_t* numBytesRead)
{
    MemoryStream* s = self(stream);
    // enter stands left of the || so that the call is counted and logged even when failRead is
    // set.
    const bool fail = enter(s, {StreamCall::read, numBytes, 0, numBytesRead == nullptr}) || s->failRead;
    ++s->reads;
    int32_t count = 0;
    if (!fail && numBytes > 0 && s->position >= 0) {
        // A seek may have gone past the end; without the max, available would be negative.
        const int64_t available = std::max<int64_t>(0, static_cast<int64_t>(s->bytes.size()) - s->position);
        // With 10 bytes, position 8 and 8 requested, this gives 2. Such a short read still answers
        // kResultOk.
        count = static_cast<int32_t>(std::min<int64_t>({numBytes, available, s->maxReadChunk}));
        if (count > 0)
            std::memcpy(buffer, s->bytes.data() + s->position, static_cast<size_t>(count));
        s->position += count;
    }
    if (numBytesRead)
        *numBytesRead = count;
    return s->readResult ? *s->readResult : fail ? kResultFalse : kResultOk;
}

tresult write(IBStream* stream, void* buffer, int32_t numBytes, int32_t* numBytesWritten)
{
    MemoryStream* s = self(stream);
    const bool fail = enter(s, {StreamCall::write, numBytes, 0, numBytesWritten == nullptr}) || s->failWrite;
    ++s->writes;
    int32_t count = 0;
    if (!fail && numBytes > 0 && s->position >= 0) {
        count = std::min(numBytes, s->maxWriteChunk);
        // With capacity 10 and position 8, a write of 4 is cut to 2.
        if (s->capacity >= 0)
            count = static_cast<int32_t>(std::clamp<int64_t>(s->capacity - s->position, 0, count));
        // A position beyond the stored bytes leaves a gap that resize fills with zeros: 4 bytes,
        // position 6 and count 2 make 8. Writing inside the buffer overwrites without shortening
        // it.
        const size_t end = static_cast<size_t>(s->position) + static_cast<size_t>(count);
        if (s->bytes.size() < end)
            s->bytes.resize(end);
        if (count > 0)
            std::memcpy(s->bytes.data() + s->position, buffer, static_cast<size_t>(count));
        s->position += count;
    }
    if (numBytesWritten)
        *numBytesWritten = s->reportedWritten ? *s->reportedWritten : count;
    return s->writeResult ? *s->writeResult : fail ? kResultFalse : kResultOk;
}

tresult seek(IBStream* stream, int64_t pos, int32_t mode, int64_t* result)
{
    MemoryStream* s = self(stream);
    if (enter(s, {StreamCall::seek, pos, mode, result == nullptr}) || s->failSeek)
        return kResultFalse;
    int64_t base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? s->position : endOf(s);
    // An unknown mode took the end as its base above, but is refused here before position changes.
    // Targets past the end are accepted, negative ones are not.
    if (mode < kIBSeekSet || mode > kIBSeekEnd || base + pos < 0)
        return kInvalidArgument;
    s->position = base + pos;
    if (result)
        *result = s->position;
    return kResultOk;
}

tresult tell(IBStream* stream, int64_t* pos)
{
    MemoryStream* s = self(stream);
    if (enter(s, {StreamCall::tell}) || s->failTell)
        return kResultFalse;
    *pos = s->toldPosition ? *s->toldPosition : s->position;
    return kResultOk;
}

const IBStreamVtbl memoryStreamVtbl = {queryInterface, addRef, release, read, write, seek, tell};

}  // namespace

std::string StreamCall::text() const
{
    // Indexed by kind, so the order must match StreamCall::Kind.
    static const char* const names[] = {"read", "write", "seek", "tell"};
    std::string line = names[kind];
    if (kind == read || kind == write)
        line += " " + std::to_string(amount);
    if (kind == seek)
        line += " " + std::to_string(amount) + " " + std::to_string(mode);
    return nullResult ? line + " null" : line;
}

MemoryStream::MemoryStream(std::vector<uint8_t> data, int64_t room)
    : IBStream{&memoryStreamVtbl}
    , bytes(std::move(data))
    , capacity(room)
{
    // The test also keeps unlimited (-1) from being cast to a huge size.
    if (capacity >= 0)
        bytes.reserve(static_cast<size_t>(capacity));
    log.reserve(logCapacity);
}

std::vector<std::string> MemoryStream::logText() const
{
    std::vector<std::string> lines;
    for (const StreamCall& call : log)
        lines.push_back(call.text());
    return lines;
}

}  // namespace host
