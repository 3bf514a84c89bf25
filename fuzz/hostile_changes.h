// IParameterChanges and IParamValueQueue as a careless or malicious host
// fills them: any parameter IDs, counts that disagree with what the queues
// hold, null queues, points at any offset with any value (NaN and infinities
// included), and getPoint answers other than kResultOk.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "metadata/parameters.h"
#include "vst3/abi/audio_processor.h"

namespace fuzz {

struct QueuePoint {
    int32_t offset;
    ParamValue value;
    tresult result;  // what getPoint answers for this point
};

struct HostileQueue : IParamValueQueue {
    HostileQueue();
    ParamID id = 0;
    int32_t reportedPoints = 0;  // what getPointCount says
    std::vector<QueuePoint> points;
};

struct HostileChanges : IParameterChanges {
    HostileChanges();
    HostileChanges(const HostileChanges&) = delete;
    HostileChanges& operator=(const HostileChanges&) = delete;

    // Reads queues for a block of numSamples samples.
    void fill(Input& in, int32_t numSamples);

    int32_t reportedCount = 0;         // what getParameterCount says
    std::vector<HostileQueue> queues;  // never resized once handed out
    std::vector<bool> nullQueue;       // getParameterData answers null here
};

// The processor's plain values, by row position, as the changes of one call
// must leave them: before the block the first point of a queue if it lies at
// offset 0, after it the last point if it lies later, each mapped, adjusted
// and stored as a float; foreign IDs and NaN values are skipped. All of it
// under flush-to-zero and denormals-are-zero, as process runs.
void applyChanges(const HostileChanges& changes, bool beforeBlock, float (&values)[parameterCount]);

}  // namespace fuzz
