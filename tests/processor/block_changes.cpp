/*
 * Implements the VST 3 parameter-change interfaces over arrays held inside the objects, so neither
 * filling nor reading them allocates. A test refills the storage with clear and add; the processor
 * then goes through the function tables from the queue count to a queue and on to its points.
 * Slots are reused: clear resets only the counters, and add prepares a queue when it opens it.
 */
#include "tests/processor/block_changes.h"

#include "host/uncounted_object.h"

namespace proc {
namespace {

using host::queryNothing;
using host::uncounted;

// The downcast holds because the queues handed out by changesData are FixedQueue objects.
FixedQueue* queueOf(IParamValueQueue* queue)
{
    return static_cast<FixedQueue*>(queue);
}

ParamID queueId(IParamValueQueue* queue)
{
    return queueOf(queue)->id;
}

int32_t queuePointCount(IParamValueQueue* queue)
{
    return queueOf(queue)->count;
}

tresult queueGetPoint(IParamValueQueue* queue, int32_t index, int32_t* offset, ParamValue* value)
{
    const FixedQueue* q = queueOf(queue);
    // The bound is the number of points stored, not the capacity. Both outputs stay untouched on
    // refusal.
    if (index < 0 || index >= q->count)
        return kInvalidArgument;
    *offset = q->offsets[index];
    *value = q->values[index];
    return kResultOk;
}

tresult queueAddPoint(IParamValueQueue*, int32_t, ParamValue, int32_t*)
{
    return kResultFalse;
}

// The entries are matched by position, so their order must follow the table's declaration.
const IParamValueQueueVtbl queueVtbl = {queryNothing<IParamValueQueue>,
                                        uncounted<IParamValueQueue>,
                                        uncounted<IParamValueQueue>,
                                        queueId,
                                        queuePointCount,
                                        queueGetPoint,
                                        queueAddPoint};

int32_t changesCount(IParameterChanges* self)
{
    auto* changes = static_cast<BlockChanges*>(self);
    // The hook gets the number of the call, from 0 after clear. The count is read after the hook,
    // so changes the hook makes to it are already in the result.
    const int call = changes->calls++;
    if (changes->hook)
        changes->hook(changes->hookContext, call);
    return changes->count;
}

IParamValueQueue* changesData(IParameterChanges* self, int32_t index)
{
    auto* changes = static_cast<BlockChanges*>(self);
    if (index < 0 || index >= changes->count)
        return nullptr;
    return &changes->queues[index];
}

IParamValueQueue* changesAdd(IParameterChanges*, const ParamID*, int32_t*)
{
    return nullptr;
}

const IParameterChangesVtbl changesVtbl = {queryNothing<IParameterChanges>,
                                           uncounted<IParameterChanges>,
                                           uncounted<IParameterChanges>,
                                           changesCount,
                                           changesData,
                                           changesAdd};

}  // namespace

FixedQueue::FixedQueue()
    : IParamValueQueue{&queueVtbl}
{
}

BlockChanges::BlockChanges()
    : IParameterChanges{&changesVtbl}
{
}

void BlockChanges::clear()
{
    count = 0;
    calls = 0;
}

bool BlockChanges::add(ParamID id, int32_t offset, ParamValue value)
{
    FixedQueue* queue = nullptr;
    // Looking for an open queue first keeps one queue per id. With all four queues open, a known
    // id can still take points while a new one is refused.
    for (int32_t i = 0; i < count; ++i)
        if (queues[i].id == id)
            queue = &queues[i];
    if (!queue) {
        if (count == capacity)
            return false;
        queue = &queues[count++];
        queue->id = id;
        queue->count = 0;
    }
    // A fifth point for one id is refused and leaves the four stored ones as they are.
    if (queue->count == FixedQueue::capacity)
        return false;
    queue->offsets[queue->count] = offset;
    queue->values[queue->count] = value;
    ++queue->count;
    return true;
}

}  // namespace proc
