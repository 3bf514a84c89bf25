// Parameter changes of one block in fixed storage: refilled block after block
// on an audio thread without allocating, with a hook that runs each time the
// processor asks for the queue count (once before and once after the block).
#pragma once

#include <cstdint>

#include "vst3/abi/audio_processor.h"

namespace proc {

struct FixedQueue : IParamValueQueue {
    FixedQueue();
    static constexpr int32_t capacity = 4;
    ParamID id = 0;
    int32_t count = 0;
    int32_t offsets[capacity] = {};
    ParamValue values[capacity] = {};
};

struct BlockChanges : IParameterChanges {
    BlockChanges();
    BlockChanges(const BlockChanges&) = delete;

    void clear();
    // Appends a point to the queue of id, opening one if needed; points are
    // expected in offset order. Returns false when the storage is full.
    bool add(ParamID id, int32_t offset, ParamValue value);

    static constexpr int32_t capacity = 4;
    FixedQueue queues[capacity];
    int32_t count = 0;

    void (*hook)(void* context, int call) = nullptr;
    void* hookContext = nullptr;
    int calls = 0;  // getParameterCount calls since clear()
};

}  // namespace proc
