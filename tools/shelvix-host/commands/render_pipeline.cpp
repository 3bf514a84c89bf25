/*
 * Moves audio through a ring of slots, with a reader thread filling them, worker threads turning
 * the interleaved input into processed channel rows, and the calling thread interleaving and
 * writing the result. The stages meet only in StageCounts: a chunk's slot belongs to one stage
 * after another as the counts advance, so samples are touched without the lock. A failure or the
 * end of the stream reaches waiting stages through the same counts, and the error is thrown once
 * the threads have joined.
 */
#include "tools/shelvix-host/commands/render_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace shelvix_host {
namespace {

constexpr int64_t kSlots = 3;  // one being read, one in the channels, one being written

struct Slot {
    std::vector<float> input;                // interleaved, every input channel
    std::vector<std::vector<float>> output;  // one row per output channel
    int64_t frames = 0;
    int64_t position = 0;
};

// How far each stage is, under one lock: chunk c sits in slot c % kSlots.
class StageCounts {
public:
    explicit StageCounts(size_t workers)
        : done(workers, 0)
    {
    }

    // Waits until chunk `c` is `ready`: true then, false when a stage
    // failed or the stream ended before chunk c.
    template<class Ready> bool waitFor(int64_t c, Ready ready)
    {
        std::unique_lock lock(mutex_);
        // Consumers go up one chunk at a time, so each meets `total` exactly. Chunks before it
        // still pass as they become ready, which drains the slots at the end of the stream.
        changed_.wait(lock, [&] { return failed_ || total == c || ready(); });
        return !failed_ && total != c;
    }
    template<class Change> void update(Change change)
    {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }
    void fail(std::exception_ptr error)
    {
        update([&] {
            if (!failed_)
                error_ = error;
            failed_ = true;
        });
    }
    void rethrow() const
    {
        // Reads the error without the lock, so the other threads must have joined first.
        if (error_)
            std::rethrow_exception(error_);
    }

    int64_t read = 0;           // chunks read
    int64_t total = -1;         // chunks in the stream, once the end is read
    std::vector<int64_t> done;  // per worker: chunks its channels have been through
    int64_t written = 0;

    // The slowest worker decides; `done` must not be empty.
    int64_t processed() const { return *std::min_element(done.begin(), done.end()); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool failed_ = false;
    std::exception_ptr error_;
};

}  // namespace

int64_t bufferBytesPerFrame(int inputChannels, int outputChannels)
{
    // For stereo in and out: 4 * (3 * (2 + 2) + 2) = 56 bytes.
    return static_cast<int64_t>(sizeof(float)) * (kSlots * (inputChannels + outputChannels) + outputChannels);
}

void runRenderStages(int inputChannels, const std::vector<int>& picked, int groupSize, int64_t chunkFrames,
                     const RenderStages& stages)
{
    const size_t in = static_cast<size_t>(inputChannels), out = picked.size(), chunk = static_cast<size_t>(chunkFrames);
    const size_t group = static_cast<size_t>(std::max(1, groupSize)), groups = out / group;
    std::vector<Slot> slots(kSlots);
    for (Slot& slot : slots) {
        slot.input.resize(chunk * in);
        slot.output.assign(out, std::vector<float>(chunk));
    }
    // At least one worker even without groups, as the writer waits on its count;
    // hardware_concurrency may return 0.
    const size_t workers =
        std::max<size_t>(1, std::min<size_t>(groups, std::max(1u, std::thread::hardware_concurrency())));
    StageCounts counts(workers);
    auto guarded = [&](auto body) {
        // An exception leaving a thread's function would end the process, and one leaving the
        // calling thread's stage would skip the joins.
        try {
            body();
        } catch (...) {
            counts.fail(std::current_exception());
        }
    };

    std::thread reader([&] {
        guarded([&] {
            int64_t position = 0;
            for (int64_t c = 0;; ++c) {
                // Chunk 3 reuses slot 0, so it waits until chunk 0 is written.
                if (!counts.waitFor(c, [&] { return c < counts.written + kSlots; }))
                    return;
                Slot& slot = slots[static_cast<size_t>(c % kSlots)];
                slot.frames = stages.read(slot.input.data(), chunkFrames);
                slot.position = position;
                position += slot.frames;
                // The slot is filled before the count moves, so whoever sees the count also sees
                // the samples.
                counts.update([&] { slot.frames > 0 ? ++counts.read : counts.total = c; });
                if (slot.frames == 0)
                    return;
            }
        });
    });
    std::vector<std::thread> channelThreads;
    for (size_t w = 0; w < workers; ++w)
        channelThreads.emplace_back([&, w] {
            guarded([&] {
                std::vector<float*> rows(group);
                for (int64_t c = 0;; ++c) {
                    if (!counts.waitFor(c, [&] { return c < counts.read; }))
                        return;
                    Slot& slot = slots[static_cast<size_t>(c % kSlots)];
                    // With 5 groups and 2 workers, worker 0 takes groups 0, 2 and 4, worker 1
                    // takes 1 and 3.
                    for (size_t g = w; g < groups; g += workers) {
                        for (size_t j = 0; j < group; ++j) {
                            const size_t k = g * group + j;
                            float* samples = rows[j] = slot.output[k].data();
                            // With 2 input channels and picked[k] = 1, this reads samples 1, 3, 5
                            // and so on.
                            const float* from = slot.input.data() + picked[k];
                            for (int64_t i = 0; i < slot.frames; ++i)
                                samples[i] = from[static_cast<size_t>(i) * in];
                        }
                        stages.process(g, rows.data(), slot.frames, slot.position);
                    }
                    counts.update([&] { ++counts.done[w]; });
                }
            });
        });

    guarded([&] {
        std::vector<float> interleaved(chunk * out);
        for (int64_t c = 0;; ++c) {
            if (!counts.waitFor(c, [&] { return c < counts.processed(); }))
                return;
            const Slot& slot = slots[static_cast<size_t>(c % kSlots)];
            for (size_t k = 0; k < out; ++k) {
                const float* samples = slot.output[k].data();
                for (int64_t i = 0; i < slot.frames; ++i)
                    interleaved[static_cast<size_t>(i) * out + k] = samples[i];
            }
            stages.write(interleaved.data(), slot.frames);
            counts.update([&] { ++counts.written; });
        }
    });
    counts.update([] {});
    // The threads use this function's locals by reference, so they must end before it returns or
    // throws.
    reader.join();
    for (std::thread& t : channelThreads)
        t.join();
    counts.rethrow();
}

}  // namespace shelvix_host
