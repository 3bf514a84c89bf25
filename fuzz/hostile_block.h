// One process call's ProcessData as a hostile host lays it out: any number of
// buses with any channel counts (none, negative, more than negotiated), null
// arrays and null channels, a block size of any sign, the output sharing the
// input's buffer, and samples of any size, now and then a non-finite one or
// one that overflows the filter. Every array and buffer is
// allocated at exactly its size, so AddressSanitizer sees each overrun.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "vst3/abi/audio_processor.h"

namespace fuzz {

class HostileBlock {
public:
    // A block of numSamples samples; odd layouts only when the input asks.
    HostileBlock(Input& in, int32_t numSamples, bool allowOddLayout);
    ~HostileBlock();
    HostileBlock(const HostileBlock&) = delete;
    HostileBlock& operator=(const HostileBlock&) = delete;

    ProcessData data{};
    float maxAbsInput = 0;  // of every sample of every input channel; infinite for a NaN

    // The buffers the engine filters: the first channel of the first input and
    // output bus that has a channel array and a channel. Null when there is none.
    const float* engineInput() const { return firstChannel(inputs_); }
    float* engineOutput() const { return firstChannel(outputs_); }

    // What process must have left: the engine's output filtered (finite, and
    // so never NaN, when the block's samples are bounded, whatever earlier
    // blocks held) and every other buffer untouched;
    // or, on the silence path, zeros in every output channel; or, for a
    // negative block size, nothing touched at all.
    void check(bool engineRan, bool bounded) const;

private:
    struct Bus {
        AudioBusBuffers* buffers;
        std::vector<float*> owned;  // the channel buffers this bus holds, null included
    };
    struct Side {
        AudioBusBuffers* array = nullptr;
        int32_t count = 0;
        std::vector<float**> channelArrays;
    };
    static float* firstChannel(const Side& side);
    void layOut(Input& in, Side& side, int32_t count, bool odd);
    void fillSamples(Input& in, float* channel);
    void checkUntouched(const float* channel, const std::vector<float>& before, const char* what) const;

    int32_t samples_ = 0;  // allocated per channel
    Side inputs_, outputs_;
    std::vector<float*> buffers_;             // every distinct channel buffer
    std::vector<std::vector<float>> before_;  // its content before process
    float* aliased_ = nullptr;                // the buffer that is input and output at once
};

}  // namespace fuzz
