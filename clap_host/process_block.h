// The clap_process of one block: the audio ports' buffers and the event
// lists. A mono block points at the caller's samples (input and output may be
// the same memory); a block for any port layout owns zeroed channels.
#pragma once

#include <cstdint>
#include <vector>

#include "clap/abi/process.h"
#include "clap_host/event_lists.h"

namespace claphost {

class ProcessBlock {
public:
    // One mono input port and one mono output port over the caller's samples.
    ProcessBlock(const float* in, float* out, uint32_t frames);
    // One input port and one output port over the caller's channels, each
    // `frames` samples (an input and an output channel may be the same memory).
    ProcessBlock(const std::vector<const float*>& in, const std::vector<float*>& out, uint32_t frames);
    // Ports with these channel counts, each channel `frames` samples of zeros.
    ProcessBlock(const std::vector<uint32_t>& inputChannels, const std::vector<uint32_t>& outputChannels,
                 uint32_t frames);
    ProcessBlock(const ProcessBlock&) = delete;
    ProcessBlock& operator=(const ProcessBlock&) = delete;

    // The events of this block (empty lists unless given).
    void setEvents(const InputEvents* in, const OutputEvents* out);

    clap_process process{};
    std::vector<clap_audio_buffer> inputs, outputs;
    // The owned channels, inputs first; all ports' channel pointers.
    std::vector<std::vector<float>> channels;
    std::vector<float*> inputPointers, outputPointers;

private:
    void point();
    InputEvents noEvents_;
    OutputEvents discarded_;
};

}  // namespace claphost
