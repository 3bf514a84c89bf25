// Saving and restoring the processor's 8-byte state: the plain values of
// Cutoff and Gain as little-endian 32-bit floats. Stream access and memory
// happen outside the lock, so the audio thread's single try is never kept
// waiting on I/O.
#include <cstdlib>
#include <cstring>

#include "vst3/processor.h"
#include "vst3/state_read.h"

static constexpr int64_t stateSize = 2 * sizeof(float);

tresult pluginSetState(IComponent* self, IBStream* state)
{
    Processor* processor = processorOf(self);
    if (!state)
        return kResultFalse;
    void* data;
    int64_t length;
    if (!stateRead(state, &data, &length))
        return kResultFalse;
    float values[parameterCount];
    const bool valid = length == stateSize;
    if (valid)
        memcpy(values, data, sizeof values);
    free(data);
    if (!valid || values[0] != values[0] || values[1] != values[1])
        return kResultFalse;

    valuesLockAcquire(processor);
    processor->valuesSynced = 0;
    for (uint64_t i = 0; i < parameterCount; ++i) {
        const uint64_t j = parameterInfoToDataIndex[parameterInData[i].index];
        processor->sharedValues[j] = static_cast<float>(parameterAdjust(&parameterInData[j], values[i]));
    }
    processor->stateLoaded = 1;
    valuesLockRelease(processor);
    return kResultOk;
}

tresult pluginGetState(IComponent* self, IBStream* state)
{
    Processor* processor = processorOf(self);
    if (!state)
        return kResultFalse;
    processor->stateStream = state;
    void* buffer = malloc(stateSize);
    if (!buffer)
        return kResultFalse;
    valuesLockAcquire(processor);
    memcpy(buffer, processor->sharedValues, stateSize);
    processor->valuesSynced = 0;
    valuesLockRelease(processor);
    int32_t written = 0;
    processor->stateStream->lpVtbl->write(processor->stateStream, buffer, stateSize, &written);
    free(buffer);
    return written == stateSize ? kResultOk : kResultFalse;
}
