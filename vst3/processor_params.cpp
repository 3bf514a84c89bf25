// The parameter changes of one block, met with the values of the host's
// threads through the exchange (core/value_exchange.h has the rule).
#include "vst3/processor.h"

// The point of a queue that applies now: its first point before the block if
// it lies at offset 0, its last point after the block if it lies later.
static bool pointForNow(IParamValueQueue* queue, bool beforeBlock, ParamValue* value)
{
    const int32_t points = queue->lpVtbl->getPointCount(queue);
    if (points <= 0)
        return false;
    int32_t offset = 0;
    if (beforeBlock)
        return queue->lpVtbl->getPoint(queue, 0, &offset, value) == kResultOk && offset == 0;
    return queue->lpVtbl->getPoint(queue, points - 1, &offset, value) == kResultOk && offset > 0;
}

bool pointChanges(const ValueExchange* exchange, uint64_t k, ParamValue value, float* plain)
{
    // A foreign ID names no table entry, and a NaN would reach the filters.
    if (k >= parameterCount || value != value)
        return false;
    const ParamData* record = parameterRecordAt(k);
    const double adjusted = parameterAdjust(record, parameterNormalizedToPlain(record, value));
    *plain = static_cast<float>(adjusted);
    return static_cast<double>(exchange->audioValues[k]) != adjusted;
}

bool queuesLock(ValueExchange* exchange, bool tried, bool locked)
{
    // Tried after the count (the sets agreed before it): a setState or
    // getState that came in between has made them disagree again, and the
    // call goes on as if that one still held the lock, so that a
    // reconciliation never follows the host's count call.
    if (!tried && exchangeTry(exchange)) {
        locked = exchangeSettled(exchange);
        if (!locked)
            exchangeRelease(exchange);
    }
    return locked;
}

void processQueues(Processor* processor, ProcessData* data, int32_t reported, bool beforeBlock, bool locked, bool tried)
{
    ValueExchange* exchange = &processor->exchange;
    locked = queuesLock(exchange, tried, locked);
    const int32_t count = reported < maxQueuesPerCall ? reported : maxQueuesPerCall;
    for (int32_t i = 0; i < count; ++i) {
        IParameterChanges* changes = data->inputParameterChanges;
        IParamValueQueue* queue = changes->lpVtbl->getParameterData(changes, i);
        if (!queue)
            continue;
        ParamValue value;
        if (!pointForNow(queue, beforeBlock, &value))
            continue;
        const uint64_t k = parameterIndexById(queue->lpVtbl->getParameterId(queue));
        float plain;
        if (!pointChanges(exchange, k, value, &plain))
            continue;
        exchangeStoreChange(exchange, k, plain, locked, engineForParameters(&processor->engine));
    }
    if (locked)
        exchangeRelease(exchange);
}
