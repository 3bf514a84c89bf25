// Parameter values between the host's threads and the audio thread. The audio
// thread tries the lock once per call and never waits; what it takes while the
// lock is busy waits in audioValues for the next call that gets the lock.
#include <atomic>

#include "vst3/processor.h"
#include "vst3/thread_yield.h"

bool valuesLockTry(Processor* processor)
{
    return std::atomic_ref<uint8_t>(processor->valuesLock).exchange(1) == 0;
}

void valuesLockAcquire(Processor* processor)
{
    while (!valuesLockTry(processor))
        threadYield();
}

void valuesLockRelease(Processor* processor)
{
    std::atomic_ref<uint8_t>(processor->valuesLock).exchange(0);
}

// After a setState the state's values win; after a getState the values the
// audio thread took meanwhile are handed on to sharedValues and the engine.
static void reconcile(Processor* processor)
{
    if (!processor->valuesSynced) {
        for (uint64_t k = 0; k < parameterCount; ++k) {
            const uint64_t index = parameterInData[k].index;
            if (processor->stateLoaded) {
                processor->audioValues[k] = processor->sharedValues[k];
                engineSetParameter(&processor->engine, index, processor->audioValues[k]);
            } else if (!(processor->audioValues[k] == processor->sharedValues[k])) {
                processor->sharedValues[k] = processor->audioValues[k];
                engineSetParameter(&processor->engine, index, processor->sharedValues[k]);
            }
        }
    }
    processor->valuesSynced = 1;
    processor->stateLoaded = 0;
}

void valuesAdoptPending(Processor* processor)
{
    valuesLockAcquire(processor);
    reconcile(processor);
    valuesLockRelease(processor);
}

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

// Queues read per call, at most. A host sends one queue per parameter that
// changes (two here); a list that claims millions must not hold the audio
// thread for a second. 1024 queues cost some 16 us a call, a few per cent of
// the shortest block a host plays; queues past them are not read.
static constexpr int32_t maxQueuesPerCall = 1024;

void processParams(Processor* processor, ProcessData* data, bool beforeBlock)
{
    const bool locked = valuesLockTry(processor);
    if (locked)
        reconcile(processor);

    IParameterChanges* changes = data->inputParameterChanges;
    int32_t count = changes ? changes->lpVtbl->getParameterCount(changes) : 0;
    if (count > maxQueuesPerCall)
        count = maxQueuesPerCall;
    for (int32_t i = 0; i < count; ++i) {
        changes = data->inputParameterChanges;
        IParamValueQueue* queue = changes->lpVtbl->getParameterData(changes, i);
        if (!queue)
            continue;
        ParamValue value;
        if (!pointForNow(queue, beforeBlock, &value))
            continue;
        // A foreign ID names no table entry, and a NaN would reach the filters.
        const uint64_t position = parameterIndexById(queue->lpVtbl->getParameterId(queue));
        if (position >= parameterCount || value != value)
            continue;
        const uint64_t k = position;
        const ParamData* record = parameterRecordAt(k);
        const double plain = parameterAdjust(record, parameterNormalizedToPlain(record, value));
        if (static_cast<double>(processor->audioValues[k]) == plain)
            continue;
        processor->audioValues[k] = static_cast<float>(plain);
        if (locked) {
            processor->sharedValues[k] = processor->audioValues[k];
            engineSetParameter(&processor->engine, record->index, processor->audioValues[k]);
        }
    }

    if (locked)
        valuesLockRelease(processor);
}
