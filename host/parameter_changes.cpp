/*
 * Holds one block's parameter changes in storage sized at construction: a flat array of points cut
 * into equal slices, one per queue. Adding a point finds or opens the queue for its ID, in order
 * of first appearance; the plug-in then reads the queues through the function tables. The reading
 * calls notify an optional hook before they answer, and clear resets the counters so that the same
 * storage can be filled again.
 */
#include "host/parameter_changes.h"

#include <algorithm>

#include "host/uncounted_object.h"

namespace host {

// The interface's slots, friends of ParameterChanges.
struct ChangesCalls {
    static void notify(ParameterChanges& changes, ChangesCall call, int32_t index)
    {
        // Callers notify before reading their data, so a change the hook makes shows in the
        // answer.
        if (changes.hook)
            changes.hook(call, index);
    }

    static ParamValueQueue& of(IParamValueQueue* queue) { return *static_cast<ParamValueQueue*>(queue); }
    static ParameterChanges& of(IParameterChanges* changes) { return *static_cast<ParameterChanges*>(changes); }

    static ParamID queueId(IParamValueQueue* self)
    {
        ParamValueQueue& queue = of(self);
        notify(*queue.owner, ChangesCall::parameterId, queue.index);
        return queue.id;
    }

    static int32_t queuePointCount(IParamValueQueue* self)
    {
        ParamValueQueue& queue = of(self);
        notify(*queue.owner, ChangesCall::pointCount, queue.index);
        return queue.count;
    }

    static tresult queueGetPoint(IParamValueQueue* self, int32_t index, int32_t* offset, ParamValue* value)
    {
        ParamValueQueue& queue = of(self);
        // Unlike the other queue calls, this passes the point's index, not the queue's. It also
        // precedes the range check, so a bad index reaches the hook too.
        notify(*queue.owner, ChangesCall::point, index);
        if (index < 0 || index >= queue.count)
            return kInvalidArgument;
        *offset = queue.storage[index].offset;
        *value = queue.storage[index].value;
        return kResultOk;
    }

    // The plug-in may only read: adding a point is refused here, and adding a queue yields null
    // below.
    static tresult queueAddPoint(IParamValueQueue*, int32_t, ParamValue, int32_t*) { return kResultFalse; }

    static int32_t changesCount(IParameterChanges* self)
    {
        ParameterChanges& changes = of(self);
        // The hook gets the number of earlier count calls, starting at 0 and restarting after
        // clear.
        notify(changes, ChangesCall::parameterCount, changes.countCalls_++);
        return changes.count_;
    }

    static IParamValueQueue* changesData(IParameterChanges* self, int32_t index)
    {
        ParameterChanges& changes = of(self);
        notify(changes, ChangesCall::parameterData, index);
        // nullQueues withholds the queues while changesCount still reports them.
        if (changes.nullQueues || index < 0 || index >= changes.count_)
            return nullptr;
        return &changes.queue(index);
    }

    static IParamValueQueue* changesAdd(IParameterChanges*, const ParamID*, int32_t*) { return nullptr; }
};

namespace {

const IParamValueQueueVtbl queueVtbl = {
    queryNothing<IParamValueQueue>, uncounted<IParamValueQueue>, uncounted<IParamValueQueue>, ChangesCalls::queueId,
    ChangesCalls::queuePointCount,  ChangesCalls::queueGetPoint, ChangesCalls::queueAddPoint};

const IParameterChangesVtbl changesVtbl = {queryNothing<IParameterChanges>, uncounted<IParameterChanges>,
                                           uncounted<IParameterChanges>,    ChangesCalls::changesCount,
                                           ChangesCalls::changesData,       ChangesCalls::changesAdd};

// The capacity asked for, widened where the table needs more.
ParameterChanges::Capacity fitting(const std::vector<Point>& table, ParameterChanges::Capacity capacity)
{
    // Tallies points per distinct ID. IDs 5, 7, 5 give two entries with 2 and 1 points, so a
    // capacity of one queue with one point is widened to two queues of two.
    std::vector<std::pair<ParamID, int32_t>> perId;
    for (const Point& point : table) {
        auto found = std::find_if(perId.begin(), perId.end(), [&](const auto& e) { return e.first == point.id; });
        if (found == perId.end())
            perId.emplace_back(point.id, 1);
        else
            ++found->second;
    }
    capacity.queues = std::max(capacity.queues, static_cast<int32_t>(perId.size()));
    for (const auto& entry : perId)
        capacity.pointsPerQueue = std::max(capacity.pointsPerQueue, entry.second);
    return capacity;
}

}  // namespace

// The queue borrows its slice of points and its owner; it frees neither.
ParamValueQueue::ParamValueQueue(ParameterChanges* changes, int32_t position, Point* room)
    : IParamValueQueue{&queueVtbl}
    , owner(changes)
    , index(position)
    , storage(room)
{
}

ParameterChanges::ParameterChanges(Capacity room)
    : IParameterChanges{&changesVtbl}
    , capacity(room)
    , points_(static_cast<size_t>(room.queues) * static_cast<size_t>(room.pointsPerQueue))
{
    // Reserving first means the queues are not relocated while being added. Each keeps this and a
    // pointer into points_, so neither may move afterwards. With 4 points per queue, queue 2
    // starts at point 8.
    queues_.reserve(static_cast<size_t>(room.queues));
    for (int32_t i = 0; i < room.queues; ++i)
        queues_.emplace_back(this, i,
                             points_.data() + static_cast<size_t>(i) * static_cast<size_t>(room.pointsPerQueue));
}

ParameterChanges::ParameterChanges(const std::vector<Point>& table, Capacity room)
    : ParameterChanges(fitting(table, room))
{
    // The result of add can be ignored, because fitting made room for every point in the table.
    for (const Point& point : table)
        add(point);
}

void ParameterChanges::clear()
{
    // Old IDs, counts and points stay in storage; queueOf overwrites a queue's ID and count when
    // it opens it again.
    count_ = 0;
    countCalls_ = 0;
}

ParamValueQueue* ParameterChanges::queueOf(ParamID id)
{
    // Only the first count_ queues are open; searching further could match a stale ID from before
    // clear.
    for (int32_t i = 0; i < count_; ++i)
        if (queue(i).id == id)
            return &queue(i);
    if (count_ == capacity.queues)
        return nullptr;
    // Resetting count makes new points overwrite the slice from its start.
    ParamValueQueue& opened = queue(count_++);
    opened.id = id;
    opened.count = 0;
    return &opened;
}

bool ParameterChanges::add(const Point& point)
{
    ParamValueQueue* queue = queueOf(point.id);
    // False means the point was dropped, either because no queue was free for a new ID or because
    // its queue is full.
    if (!queue || queue->count == capacity.pointsPerQueue)
        return false;
    // Points keep the order in which they were added; nothing sorts them by offset.
    queue->storage[queue->count++] = point;
    return true;
}

}  // namespace host
