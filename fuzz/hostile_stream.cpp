/*
 * Plays a scripted stream to the plug-in and works out beforehand what a load from it must do.
 * StreamScript::from turns input bytes into result codes, chunk limits and count errors; the
 * vtable functions log each call and then move bytes and position as the script says. expectedRead
 * follows the same script without a stream and yields the calls, bytes and verdict to compare
 * with. The arithmetic of read is repeated there, so the two must change together.
 */
#include "fuzz/hostile_stream.h"

#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_plugin.h"

namespace fuzz {
namespace {

// Mostly kResultOk, so that the deeper paths are reached.
tresult resultFrom(Input& in)
{
    const uint8_t b = in.byte();
    if (b < 0xA0)
        return kResultOk;
    static const tresult others[] = {kResultFalse, kInvalidArgument, kNotImplemented, kNoInterface, kOutOfMemory};
    if (b < 0xF0)
        return others[b % 5];
    return in.i32();
}

int32_t chunkFrom(Input& in)
{
    const uint8_t b = in.byte();
    return b < 0xC0 ? 0 : b - 0xC0;  // 0: no limit; else 0..63 bytes a call
}

int32_t countErrorFrom(Input& in)
{
    const uint8_t b = in.byte();
    if (b < 0xE0)
        return 0;
    if (b < 0xF0)
        return b - 0xE8;  // -8..7
    return in.i32();
}

HostileStream* self(IBStream* stream)
{
    return static_cast<HostileStream*>(stream);
}

int32_t reported(int64_t moved, int32_t error)
{
    // Added as unsigned so that a large scripted error wraps instead of overflowing. 8 bytes moved
    // with an error of -8 are reported as 0.
    return static_cast<int32_t>(static_cast<uint32_t>(moved) + static_cast<uint32_t>(error));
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

// Serves as both addRef and release: nothing is counted or freed, so the stream must outlive the
// plug-in's use of it.
uint32_t count(IBStream*)
{
    return 1;  // lives on the fuzzer's stack
}

tresult read(IBStream* stream, void* buffer, int32_t numBytes, int32_t* numBytesRead)
{
    HostileStream* s = self(stream);
    s->calls.push_back({StreamCall::read, numBytes, 0});
    FUZZ_REQUIRE(numBytes > 0 && buffer, "read asks for %d bytes into %p", numBytes, buffer);
    // seek may leave the position past the end, which would make the remainder negative: 8 bytes
    // at position 10 give -2, taken as 0.
    int64_t moved = std::max<int64_t>(0, static_cast<int64_t>(s->bytes.size()) - s->position);
    moved = std::min<int64_t>(moved, numBytes);
    if (s->script.readChunk > 0)
        moved = std::min<int64_t>(moved, s->script.readChunk);
    // The whole buffer is the host's to write: what it does not deliver, it scribbles on.
    auto* out = static_cast<uint8_t*>(buffer);
    // With nothing to move the copy is skipped, because the position may lie outside the vector
    // and its data pointer may be null.
    if (moved > 0)
        std::memcpy(out, s->bytes.data() + s->position, static_cast<size_t>(moved));
    std::memset(out + moved, junkByte, static_cast<size_t>(numBytes - moved));
    s->position += moved;
    if (numBytesRead)
        *numBytesRead = reported(moved, s->script.readCountError);
    return s->script.readResult;
}

tresult write(IBStream* stream, void* buffer, int32_t numBytes, int32_t* numBytesWritten)
{
    HostileStream* s = self(stream);
    s->calls.push_back({StreamCall::write, numBytes, 0});
    FUZZ_REQUIRE(numBytes > 0 && buffer, "write of %d bytes from %p", numBytes, buffer);
    int64_t moved = numBytes;
    if (s->script.writeChunk > 0)
        moved = std::min<int64_t>(moved, s->script.writeChunk);
    const auto* in = static_cast<const uint8_t*>(buffer);
    // Copying the full length touches each claimed byte even when writeChunk lets only a few be
    // stored, so AddressSanitizer sees a buffer that is too short.
    std::vector<uint8_t> all(in, in + numBytes);  // the plug-in must own all it claims to write
    // A write drops whatever lay beyond the position, and fills the gap with zeros if the position
    // is past the end.
    s->bytes.resize(static_cast<size_t>(s->position));
    s->bytes.insert(s->bytes.end(), all.begin(), all.begin() + moved);
    s->position += moved;
    if (numBytesWritten)
        *numBytesWritten = reported(moved, s->script.writeCountError);
    return s->script.writeResult;
}

tresult seek(IBStream* stream, int64_t pos, int32_t mode, int64_t* result)
{
    HostileStream* s = self(stream);
    s->calls.push_back({StreamCall::seek, pos, mode});
    // The counter advances on refused seeks too. A refusal leaves the position and the result
    // untouched and skips the check of mode and target.
    const tresult answer = s->script.seekResult[s->seeks++ == 0 ? 0 : 1];
    if (answer != kResultOk)
        return answer;
    // An unknown mode falls through to the end of the stream here and is caught by the check that
    // follows.
    const int64_t base = mode == kIBSeekSet   ? 0
                         : mode == kIBSeekCur ? s->position
                                              : static_cast<int64_t>(s->bytes.size());
    FUZZ_REQUIRE(mode >= kIBSeekSet && mode <= kIBSeekEnd && base + pos >= 0, "seek(%lld, %d)",
                 static_cast<long long>(pos), mode);
    s->position = base + pos;
    if (result)
        *result = s->position;
    return kResultOk;
}

tresult tell(IBStream* stream, int64_t* pos)
{
    HostileStream* s = self(stream);
    s->calls.push_back({StreamCall::tell, 0, 0});
    FUZZ_REQUIRE(pos, "tell into null");
    *pos = s->script.tellLies ? s->script.toldPosition : s->position;  // told even when failing
    return s->script.tellResult;
}

const IBStreamVtbl hostileStreamVtbl = {queryInterface, count, count, read, write, seek, tell};

}  // namespace

StreamScript StreamScript::from(Input& in)
{
    // The order of these draws is the input format: moving one changes what existing inputs mean.
    // The write fields are drawn for loads as well, and the read fields for saves.
    StreamScript s;
    s.seekResult[0] = resultFrom(in);
    s.tellResult = resultFrom(in);
    s.seekResult[1] = resultFrom(in);
    const uint8_t tellMode = in.byte();
    s.tellLies = tellMode >= 0xC0;
    if (tellMode >= 0xF0)
        s.toldPosition = in.i64();
    else if (tellMode >= 0xE0)
        s.toldPosition = maxStateLength + (tellMode - 0xE8);  // around the largest state taken
    else if (tellMode >= 0xC0)
        s.toldPosition = tellMode - 0xD0;  // -16..15
    s.readChunk = chunkFrom(in);
    s.readResult = resultFrom(in);
    s.readCountError = countErrorFrom(in);
    s.writeChunk = chunkFrom(in);
    s.writeResult = resultFrom(in);
    s.writeCountError = countErrorFrom(in);
    return s;
}

HostileStream::HostileStream(const StreamScript& s, std::vector<uint8_t> data)
    : IBStream{&hostileStreamVtbl}
    , script(s)
    , bytes(std::move(data))
{
}

ExpectedRead expectedRead(const StreamScript& script, const std::vector<uint8_t>& bytes)
{
    // Each early return leaves ok false and the calls made up to that point, which is the log the
    // stream must show.
    ExpectedRead e;
    e.calls.push_back({StreamCall::seek, 0, kIBSeekEnd});
    if (script.seekResult[0] != kResultOk)
        return e;
    e.calls.push_back({StreamCall::tell, 0, 0});
    if (script.tellResult != kResultOk)
        return e;
    const int64_t size = script.tellLies ? script.toldPosition : static_cast<int64_t>(bytes.size());
    // The seek back comes before the size is judged, so empty and oversized streams see it too.
    e.calls.push_back({StreamCall::seek, 0, kIBSeekSet});
    if (script.seekResult[1] != kResultOk)
        return e;
    // A told size of zero or less succeeds with no data and no read call; takesState then turns it
    // down for not being 8 bytes.
    if (size <= 0) {
        e.ok = true;
        return e;
    }
    if (size > maxStateLength)
        return e;
    e.calls.push_back({StreamCall::read, size, 0});
    int64_t moved = std::min<int64_t>(size, static_cast<int64_t>(bytes.size()));
    if (script.readChunk > 0)
        moved = std::min<int64_t>(moved, script.readChunk);
    // Only the reported count decides; readResult plays no part. With a size of 8, a chunk of 3
    // and an error of 5, the count says 8 and the load succeeds with 3 real bytes and 5 of
    // junkByte.
    if (reported(moved, script.readCountError) != size)
        return e;
    e.ok = true;
    e.data.assign(bytes.begin(), bytes.begin() + moved);
    e.data.resize(static_cast<size_t>(size), junkByte);
    return e;
}

}  // namespace fuzz
