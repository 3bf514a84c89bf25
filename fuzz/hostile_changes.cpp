/*
 * Plays the host's side of parameter automation, with lists that may misstate their own length.
 * The fuzz bytes are turned into queues of points, which the plug-in reads through two function
 * tables during process; any attempt to add to them ends the run. Afterwards applyChanges walks
 * the same record to work out which values the processor must now hold. The reported counts are
 * kept apart from the stored entries, and the getters and applyChanges use matching bounds, so the
 * model skips just what the plug-in could not obtain. The record must therefore stay unchanged
 * from fill until both passes are done.
 */
#include "fuzz/hostile_changes.h"

#include "host/uncounted_object.h"

#include <cmath>

#include "fuzz/fuzz_plugin.h"
#include "fuzz/parameter_model.h"

namespace fuzz {
namespace {

// The cast is valid because the interface is a base of HostileQueue, and only queues built here
// carry this table.
HostileQueue* queueOf(IParamValueQueue* q)
{
    return static_cast<HostileQueue*>(q);
}

HostileChanges* changesOf(IParameterChanges* c)
{
    return static_cast<HostileChanges*>(c);
}

using host::queryNothing;
using host::uncounted;

ParamID queueId(IParamValueQueue* q)
{
    return queueOf(q)->id;
}

int32_t queuePointCount(IParamValueQueue* q)
{
    return queueOf(q)->reportedPoints;
}

tresult queueGetPoint(IParamValueQueue* q, int32_t index, int32_t* offset, ParamValue* value)
{
    FUZZ_REQUIRE(offset && value, "getPoint into null");
    const auto& points = queueOf(q)->points;
    // Reached when the reported count exceeds the stored points. The outputs stay unwritten.
    if (index < 0 || index >= static_cast<int32_t>(points.size()))
        return kInvalidArgument;
    const QueuePoint& p = points[static_cast<size_t>(index)];
    *offset = p.offset;  // filled in even when the answer is a refusal
    *value = p.value;
    return p.result;
}

tresult queueAddPoint(IParamValueQueue*, int32_t, ParamValue, int32_t*)
{
    // fail does not return, so no result is needed.
    fail("the processor added a point to an input queue");
}

const IParamValueQueueVtbl queueVtbl = {queryNothing<IParamValueQueue>,
                                        uncounted<IParamValueQueue>,
                                        uncounted<IParamValueQueue>,
                                        queueId,
                                        queuePointCount,
                                        queueGetPoint,
                                        queueAddPoint};

int32_t changesCount(IParameterChanges* c)
{
    return changesOf(c)->reportedCount;
}

IParamValueQueue* changesData(IParameterChanges* c, int32_t index)
{
    HostileChanges* self = changesOf(c);
    // An index outside the reported count is the plug-in's own mistake and fails the run, whereas
    // one inside it but past the stored queues gets null, which the plug-in must cope with.
    FUZZ_REQUIRE(index >= 0 && index < self->reportedCount, "getParameterData(%d) of %d", index, self->reportedCount);
    if (index >= static_cast<int32_t>(self->queues.size()) || self->nullQueue[static_cast<size_t>(index)])
        return nullptr;
    // Points into the vector, so queues must not be resized while the plug-in may still use it.
    return &self->queues[static_cast<size_t>(index)];
}

IParamValueQueue* changesAdd(IParameterChanges*, const ParamID*, int32_t*)
{
    fail("the processor added a queue to the input changes");
}

const IParameterChangesVtbl changesVtbl = {queryNothing<IParameterChanges>,
                                           uncounted<IParameterChanges>,
                                           uncounted<IParameterChanges>,
                                           changesCount,
                                           changesData,
                                           changesAdd};

int32_t offsetFrom(Input& in, int32_t numSamples)
{
    const uint8_t b = in.byte();
    if (b < 0x60)
        return 0;
    // An offset inside the block. An empty or negative block answers 1, which also avoids a
    // remainder by zero.
    if (b < 0xC0)
        return numSamples > 0 ? static_cast<int32_t>(in.u16() % static_cast<uint32_t>(numSamples)) : 1;
    // Around the end of the block: with 64 samples the offsets are 63 to 66. Unsigned arithmetic
    // keeps the sum from overflowing as a signed one could.
    if (b < 0xD0)
        return static_cast<int32_t>(static_cast<uint32_t>(numSamples) - 1u + (b & 3u));  // the last sample, just past
    return in.i32();
}

tresult pointResultFrom(Input& in)
{
    const uint8_t b = in.byte();
    if (b < 0xE8)
        return kResultOk;
    return b < 0xF8 ? kResultFalse : in.i32();
}

// Keeps the sign, so a tiny negative number becomes -0, which matters to the bitwise comparison in
// Session::getState.
template<typename T> T subnormalAsZero(T x)
{
    return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(T{0}, x) : x;
}

}  // namespace

HostileQueue::HostileQueue()
    : IParamValueQueue{&queueVtbl}
{
}

HostileChanges::HostileChanges()
    : IParameterChanges{&changesVtbl}
{
}

// Builds up to five queues of up to four points each. Points are appended, so it expects a fresh
// object. Offsets are not sorted and IDs may repeat between queues.
void HostileChanges::fill(Input& in, int32_t numSamples)
{
    const size_t count = in.byte() % 6;
    queues.resize(count);
    nullQueue.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        HostileQueue& q = queues[i];
        q.id = parameterIdFrom(in);
        const size_t points = in.byte() % 5;
        for (size_t p = 0; p < points; ++p) {
            // Read in its own statement; the braces below then evaluate from left to right, which
            // fixes the input order as offset, value, result.
            const int32_t offset = offsetFrom(in, numSamples);
            q.points.push_back({offset, normalizedValueFrom(in), pointResultFrom(in)});
        }
        const uint8_t how = in.byte();
        q.reportedPoints = static_cast<int32_t>(points);
        // From 0xF0 any count is reported; from 0xE0 to 0xEF it is off by -4 to 3, so three points
        // with 0xE2 are reported as one.
        if (how >= 0xF0)
            q.reportedPoints = in.i32();
        else if (how >= 0xE0)
            q.reportedPoints += (how & 7) - 4;
        // The eight values just below those that alter the count make the queue null instead.
        nullQueue[i] = how >= 0xD8 && how < 0xE0;
    }
    const uint8_t how = in.byte();
    reportedCount = static_cast<int32_t>(count);
    // The mask clears the top bit, so negating cannot overflow; the result is zero or negative.
    if (how >= 0xF8)
        reportedCount = -static_cast<int32_t>(in.u32() & 0x7FFFFFFF);
    else if (how >= 0xE0)
        reportedCount += (how & 7) - 2;  // a few more than there are, or fewer
}

// Applies to values what one pass should change. The first pass takes point 0 of each queue if it
// lies at offset 0, the second takes the last reported point if its offset is above 0. Points in
// between have no lasting effect, and negative offsets count in neither pass.
void applyChanges(const HostileChanges& changes, bool beforeBlock, float (&values)[parameterCount])
{
    for (int32_t i = 0; i < changes.reportedCount; ++i) {
        if (i >= static_cast<int32_t>(changes.queues.size()) || changes.nullQueue[static_cast<size_t>(i)])
            continue;
        const HostileQueue& q = changes.queues[static_cast<size_t>(i)];
        if (q.reportedPoints <= 0)
            continue;
        // With three reported points the second pass reads index 2. If five are reported but three
        // stored, index 4 does not exist and the queue is skipped, as queueGetPoint would refuse
        // it.
        const int32_t index = beforeBlock ? 0 : q.reportedPoints - 1;
        if (index >= static_cast<int32_t>(q.points.size()))
            continue;
        const QueuePoint& p = q.points[static_cast<size_t>(index)];
        // The block size is not consulted: an offset past the end of the block still counts in the
        // second pass.
        if (p.result != kResultOk || (beforeBlock ? p.offset != 0 : p.offset <= 0))
            continue;
        const int k = parameterSlot(q.id);
        if (k < 0 || p.value != p.value)
            continue;
        // Inside process subnormal operands count as zero and subnormal
        // results become zero: a stored subnormal equals a change to 0.
        const double plain = adjustedPlain(k, toPlain(k, subnormalAsZero(p.value)));
        // An equal value leaves the stored bits alone, so a subnormal loaded from a state, or a
        // zero of the other sign, survives a change to 0 and must be saved unaltered.
        if (subnormalAsZero(values[k]) == subnormalAsZero(plain))
            continue;
        // Flushed again after narrowing: 1e-40 is a normal double but a subnormal float, and so
        // ends up as 0.
        values[k] = subnormalAsZero(static_cast<float>(plain));
    }
}

}  // namespace fuzz
