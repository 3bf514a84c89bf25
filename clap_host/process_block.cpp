/*
 * Builds the clap_process handed to a plug-in for one block, together with the arrays it points
 * into. Each constructor fills the channel pointers first, then the ports that point at them, and
 * last calls point, which ties process to the finished port vectors and to empty event lists.
 * setEvents may then replace those lists. Because process refers to the object's own members, the
 * block must outlive the call that uses it.
 */
#include "clap_host/process_block.h"

namespace claphost {

ProcessBlock::ProcessBlock(const float* in, float* out, uint32_t frames)
    : inputs(1)
    , outputs(1)
    , inputPointers{const_cast<float*>(in)}
    , outputPointers{out}
{
    // CLAP's audio buffer takes mutable pointers for inputs too, hence the const_cast; the null is
    // the 64-bit data, which is not offered.
    inputs[0] = {inputPointers.data(), nullptr, 1, 0, 0};
    outputs[0] = {outputPointers.data(), nullptr, 1, 0, 0};
    process.frames_count = frames;
    point();
}

ProcessBlock::ProcessBlock(const std::vector<const float*>& in, const std::vector<float*>& out, uint32_t frames)
    : inputs(1)
    , outputs(1)
    , outputPointers(out)
{
    // The ports are set up after this loop, since push_back may move the pointer array.
    for (const float* channel : in)
        inputPointers.push_back(const_cast<float*>(channel));
    inputs[0] = {inputPointers.data(), nullptr, static_cast<uint32_t>(in.size()), 0, 0};
    outputs[0] = {outputPointers.data(), nullptr, static_cast<uint32_t>(out.size()), 0, 0};
    process.frames_count = frames;
    point();
}

ProcessBlock::ProcessBlock(const std::vector<uint32_t>& inputChannels, const std::vector<uint32_t>& outputChannels,
                           uint32_t frames)
{
    size_t total = 0;
    for (uint32_t n : inputChannels)
        total += n;
    for (uint32_t n : outputChannels)
        total += n;
    // All channels are allocated at once, so the sample pointers taken below stay valid.
    channels.assign(total, std::vector<float>(frames));
    size_t next = 0;
    for (uint32_t n : inputChannels)
        for (uint32_t c = 0; c < n; ++c)
            inputPointers.push_back(channels[next++].data());
    for (uint32_t n : outputChannels)
        for (uint32_t c = 0; c < n; ++c)
            outputPointers.push_back(channels[next++].data());
    // A second pass, because the pointer arrays must have stopped growing before ports point into
    // them. Input counts {2, 1} give ports starting at pointers 0 and 2.
    size_t at = 0;
    for (uint32_t n : inputChannels) {
        inputs.push_back({inputPointers.data() + at, nullptr, n, 0, 0});
        at += n;
    }
    at = 0;
    for (uint32_t n : outputChannels) {
        outputs.push_back({outputPointers.data() + at, nullptr, n, 0, 0});
        at += n;
    }
    process.frames_count = frames;
    point();
}

void ProcessBlock::point()
{
    // In CLAP -1 means that no steady time is available, and a null transport means a free-running
    // host.
    process.steady_time = -1;
    process.transport = nullptr;
    process.audio_inputs = inputs.data();
    process.audio_outputs = outputs.data();
    process.audio_inputs_count = static_cast<uint32_t>(inputs.size());
    process.audio_outputs_count = static_cast<uint32_t>(outputs.size());
    setEvents(nullptr, nullptr);
}

void ProcessBlock::setEvents(const InputEvents* in, const OutputEvents* out)
{
    // Null selects the block's own list, so process never carries a null event list.
    process.in_events = (in ? in : &noEvents_)->list();
    process.out_events = (out ? out : &discarded_)->list();
}

}  // namespace claphost
