// The render's stream in three stages that overlap: reading the input, the
// channels (in groups of channels that one plug-in instance takes, each
// group on a worker thread, always the same one), and writing. Chunks of frames pass through a few slots, so the
// memory taken depends on the chunk, never on the length of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace shelvix_host {

struct RenderStages {
    // Up to `frames` interleaved frames of every input channel into `into`;
    // returns the frames read, 0 at the end. On the reading thread.
    std::function<int64_t(float* into, int64_t frames)> read;
    // The samples of group `g`, output channels g * groupSize on (input
    // channels picked[k]), one row each, in place, starting at frame
    // `position`. On group g's worker thread.
    std::function<void(size_t g, float* const* rows, int64_t frames, int64_t position)> process;
    // The interleaved output frames of a chunk, in order. On the calling thread.
    std::function<void(const float* interleaved, int64_t frames)> write;
};

// What a chunk of the stream holds per frame: its slots of input and output,
// and the interleaved frames being written.
int64_t bufferBytesPerFrame(int inputChannels, int outputChannels);

// Runs the stream to its end in chunks of `chunkFrames`, the output channels
// in groups of `groupSize` (which divides their count); the first exception
// of any stage stops every stage and is thrown here.
void runRenderStages(int inputChannels, const std::vector<int>& picked, int groupSize, int64_t chunkFrames,
                     const RenderStages& stages);

}  // namespace shelvix_host
