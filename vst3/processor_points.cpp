// The multichannel edition's block: each point of a parameter queue acts at
// its own sample offset, as CLAP events do. The block is cut at a point that
// changes a value, the frames before it filtered with the old values, so a
// point at offset 100 gives the bits of a block that starts at sample 100
// with the change at offset 0. Points at or past the block's end act after
// it; a point whose offset lies before one already applied acts at that one's
// frame (time never steps back). The frames between the first and the last
// change are filtered with the value lock held, so that each change reaches
// the engine at its frame; a host thread that wants the lock waits for them.
#include "engine/engine_block.h"
#include "vst3/processor.h"

// Points read per queue and call, at most: more than one per frame of the
// longest block hosts play, and bounded for a queue that claims billions.
static constexpr int32_t maxPointsPerQueue = 1 << 16;

namespace {

// The queue of one parameter row and the next of its points to apply.
struct PointCursor {
    IParamValueQueue* queue;
    int32_t points;
    int32_t next;
};

// The first queue of each row among those read; a second queue of the same
// ID is not read.
void findQueues(IParameterChanges* changes, int32_t reported, PointCursor (&cursors)[parameterCount])
{
    const int32_t count = reported < maxQueuesPerCall ? reported : maxQueuesPerCall;
    for (int32_t i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->lpVtbl->getParameterData(changes, i);
        if (!queue)
            continue;
        const uint64_t k = parameterIndexById(queue->lpVtbl->getParameterId(queue));
        if (k >= parameterCount || cursors[k].queue)
            continue;
        const int32_t points = queue->lpVtbl->getPointCount(queue);
        if (points > 0)
            cursors[k] = {queue, points < maxPointsPerQueue ? points : maxPointsPerQueue, 0};
    }
}

}  // namespace

void processBlockAtPoints(Processor* processor, ProcessData* data, bool audio, int32_t counted)
{
    ValueExchange* exchange = &processor->exchange;
    Engine* parameters = engineForParameters(&processor->engine);
    const bool tried = counted < 0 && !exchangeSettled(exchange);
    bool locked = tried && exchangeTry(exchange);
    if (locked)
        exchangeReconcile(exchange, parameters);
    IParameterChanges* changes = data->inputParameterChanges;
    const int32_t reported = counted >= 0 ? counted : changes ? changes->lpVtbl->getParameterCount(changes) : 0;
    PointCursor cursors[parameterCount] = {};
    if (reported > 0) {
        locked = queuesLock(exchange, tried, locked);
        findQueues(changes, reported, cursors);
    }
    const size_t frames = data->numSamples > 0 ? static_cast<size_t>(data->numSamples) : 0;
    // Only a change that the engine takes now cuts the block.
    const bool cuts = audio && locked;
    // The last pass, after the frames, applies what is left: it lies at or
    // past the end and acts from the next block on.
    size_t done = 0;
    for (bool last = false;;) {
        size_t cut = frames;
        for (uint64_t k = 0; k < parameterCount; ++k) {
            PointCursor& c = cursors[k];
            for (; c.next < c.points; ++c.next) {
                int32_t offset = 0;
                ParamValue value = 0.0;
                if (c.queue->lpVtbl->getPoint(c.queue, c.next, &offset, &value) != kResultOk)
                    continue;
                float plain;
                if (!pointChanges(exchange, k, value, &plain))
                    continue;
                const size_t at = offset <= 0 ? 0 : static_cast<size_t>(offset);
                if (cuts && !last && at > done) {
                    cut = at < cut ? at : cut;
                    break;
                }
                exchangeStoreChange(exchange, k, plain, locked, parameters);
            }
        }
        if (last)
            break;
        if (audio && (cut > done || frames == 0))
            engineProcessFrames(&processor->engine, processor->inputChannels, processor->outputChannels,
                                editionChannels(&processor->engine), done, cut);
        last = cut >= frames;
        done = cut;
    }
    if (locked)
        exchangeRelease(exchange);
}
