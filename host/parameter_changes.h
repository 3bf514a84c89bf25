// IParameterChanges and IParamValueQueue in storage taken once, up front:
// refilled block after block, on an audio thread too, without allocating.
// A hook lets a test act at the exact moment the plug-in makes a call.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "vst3/abi/audio_processor.h"

namespace host {

struct Point {
    ParamID id;
    int32_t offset;    // sample offset within the block
    ParamValue value;  // normalized
};

// The calls a plug-in makes on the changes and their queues, as the hook names them.
enum class ChangesCall { parameterCount, parameterData, parameterId, pointCount, point };

struct ParameterChanges;

// Room for the points of one block; plenty for two parameters.
struct ChangesCapacity {
    int32_t queues = 8;
    int32_t pointsPerQueue = 32;
};

struct ParamValueQueue : IParamValueQueue {
    ParamValueQueue(ParameterChanges* owner, int32_t index, Point* storage);
    std::span<Point> points() { return {storage, static_cast<size_t>(count)}; }

    ParameterChanges* owner;
    int32_t index;  // in the owner's list
    ParamID id = 0;
    Point* storage;  // room for the owner's pointsPerQueue points
    int32_t count = 0;
};

// One queue per parameter ID, in the order the IDs first appear; each queue
// keeps its points in the order they were added. Not movable: the plug-in
// holds pointers into it during a call.
struct ParameterChanges : IParameterChanges {
    using Capacity = ChangesCapacity;

    explicit ParameterChanges(Capacity capacity = {});
    // The table's points, with room for at least the table.
    explicit ParameterChanges(const std::vector<Point>& table, Capacity capacity = {});
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    // Empties the queues and restarts the count of parameterCount calls.
    void clear();
    // The queue of id, opened (without points) if there is none; null when
    // every queue is taken.
    ParamValueQueue* queueOf(ParamID id);
    // Appends the point to its ID's queue; false, storing nothing, when full.
    bool add(const Point& point);

    int32_t queueCount() const { return count_; }
    ParamValueQueue& queue(int32_t index) { return queues_[static_cast<size_t>(index)]; }
    // getParameterCount calls since construction or clear(): a processor asks
    // once before and once after the block.
    int32_t countCalls() const { return countCalls_; }

    const Capacity capacity;
    bool nullQueues = false;  // getParameterData answers null for every index

    // Runs first in each call the plug-in makes, on the plug-in's thread.
    // index: the queue's index for parameterData, parameterId and pointCount,
    // the point's for point, and for parameterCount the number of earlier
    // count calls (0 before the block, 1 after it).
    std::function<void(ChangesCall call, int32_t index)> hook;

private:
    friend struct ChangesCalls;
    std::vector<Point> points_;
    std::vector<ParamValueQueue> queues_;
    int32_t count_ = 0;
    int32_t countCalls_ = 0;
};

}  // namespace host
