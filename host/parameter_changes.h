// IParameterChanges and IParamValueQueue built from a table of points.
#pragma once

#include <vector>

#include "vst3/abi/audio_processor.h"

namespace host {

struct Point {
    ParamID id;
    int32_t offset;    // sample offset within the block
    ParamValue value;  // normalized
};

struct ParamValueQueue : IParamValueQueue {
    ParamValueQueue(ParamID id);
    ParamID id;
    std::vector<Point> points;
};

// One queue per parameter ID, in the order the IDs first appear in the table;
// each queue keeps its points in table order. The queues are stored by value
// and must not be moved while the plug-in holds a pointer to them.
struct ParameterChanges : IParameterChanges {
    ParameterChanges();
    explicit ParameterChanges(const std::vector<Point>& table);
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    void add(const Point& point);
    std::vector<ParamValueQueue> queues;
    bool nullQueues = false;  // getParameterData answers null for every index
};

}  // namespace host
