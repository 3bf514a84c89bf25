// Saving and restoring the processor's 8-byte state: the plain values of
// Cutoff and Gain as little-endian 32-bit floats. Stream access and memory
// happen outside the lock, so the audio thread's single try is never kept
// waiting on I/O.
#include <atomic>
#include <cstdlib>

#include "vst3/processor.h"
#include "vst3/state_read.h"

tresult pluginSetState(IComponent* self, IBStream* state)
{
    Processor* processor = processorOf(self);
    float values[parameterCount];
    if (!stateReadValues(state, values))
        return kResultFalse;

    exchangeLoadState(&processor->exchange, values);
    return kResultOk;
}

tresult pluginGetState(IComponent* self, IBStream* state)
{
    Processor* processor = processorOf(self);
    if (!state)
        return kResultFalse;
    // Remembered for nothing but inspection: two saves may run at once (an
    // autosave during a save), and each writes only to its own stream.
    std::atomic_ref<IBStream*>(processor->stateStream).store(state, std::memory_order_relaxed);
    void* buffer = malloc(stateSize);
    if (!buffer)
        return kResultFalse;
    float values[parameterCount];
    exchangeSnapshot(&processor->exchange, values);
    stateEncode(values, buffer);
    int32_t written = 0;
    state->lpVtbl->write(state, buffer, static_cast<int32_t>(stateSize), &written);
    free(buffer);
    return written == static_cast<int32_t>(stateSize) ? kResultOk : kResultFalse;
}
