#include "host/parameter_changes.h"

#include "host/uncounted_object.h"

namespace host {
namespace {

ParamID queueId(IParamValueQueue* queue)
{
    return static_cast<ParamValueQueue*>(queue)->id;
}

int32_t queuePointCount(IParamValueQueue* queue)
{
    return static_cast<int32_t>(static_cast<ParamValueQueue*>(queue)->points.size());
}

tresult queueGetPoint(IParamValueQueue* queue, int32_t index, int32_t* offset, ParamValue* value)
{
    const auto& points = static_cast<ParamValueQueue*>(queue)->points;
    if (index < 0 || index >= static_cast<int32_t>(points.size()))
        return kInvalidArgument;
    *offset = points[static_cast<size_t>(index)].offset;
    *value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult queueAddPoint(IParamValueQueue*, int32_t, ParamValue, int32_t*)
{
    return kResultFalse;
}

const IParamValueQueueVtbl queueVtbl = {queryNothing<IParamValueQueue>,
                                        uncounted<IParamValueQueue>,
                                        uncounted<IParamValueQueue>,
                                        queueId,
                                        queuePointCount,
                                        queueGetPoint,
                                        queueAddPoint};

int32_t changesCount(IParameterChanges* changes)
{
    return static_cast<int32_t>(static_cast<ParameterChanges*>(changes)->queues.size());
}

IParamValueQueue* changesData(IParameterChanges* changes, int32_t index)
{
    auto* self = static_cast<ParameterChanges*>(changes);
    if (self->nullQueues || index < 0 || index >= static_cast<int32_t>(self->queues.size()))
        return nullptr;
    return &self->queues[static_cast<size_t>(index)];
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

ParamValueQueue::ParamValueQueue(ParamID queueIdValue)
    : IParamValueQueue{&queueVtbl}
    , id(queueIdValue)
{
}

ParameterChanges::ParameterChanges()
    : IParameterChanges{&changesVtbl}
{
}

ParameterChanges::ParameterChanges(const std::vector<Point>& table)
    : ParameterChanges()
{
    for (const Point& point : table)
        add(point);
}

void ParameterChanges::add(const Point& point)
{
    for (auto& queue : queues)
        if (queue.id == point.id) {
            queue.points.push_back(point);
            return;
        }
    queues.emplace_back(point.id);
    queues.back().points.push_back(point);
}

}  // namespace host
