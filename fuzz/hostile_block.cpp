/*
 * Builds one audio block from the fuzzer's bytes, in shapes from plain mono to missing arrays and
 * negative counts, and judges what process did to it. The constructor lays out the buses, fills
 * the inputs, may alias an output to the input and then copies every buffer; check compares the
 * buffers with those copies after the call. buffers_ and before_ run in parallel, index for index,
 * and buffers_ owns the sample memory however the bus pointers are rearranged.
 */
#include "fuzz/hostile_block.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_plugin.h"

namespace fuzz {
namespace {

constexpr uint32_t canaryBits = 0x7FA5A5A5u;  // a NaN: unwritten output shows as NaN

// Allocates no slack, so an address sanitizer can catch an access one element past the count. A
// negative count is treated as zero, which keeps it from turning into a huge size_t.
template<typename T> T* allocateExactly(int32_t count)
{
    return static_cast<T*>(malloc(sizeof(T) * static_cast<size_t>(count > 0 ? count : 0)));
}

// Compared as bits because a NaN is unequal to everything, itself included.
bool isCanary(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits == canaryBits;
}

// A sample that spoils the filter memory: non-finite, or large enough to
// overflow on its way through the filter.
float badSampleFrom(Input& in)
{
    static const float bad[] = {NAN, INFINITY, -INFINITY, FLT_MAX, -FLT_MAX, 1e38f, 4e37f, -4e37f};
    return in.pick(bad);
}

// Mostly finite samples of any size; now and then (mode 5) a bad one among
// samples of full scale.
float sampleFrom(Input& in, uint8_t mode, float dc)
{
    switch (mode % 6) {
    case 0:
        return static_cast<int16_t>(in.u16()) / 32768.0f;
    case 1: {
        const float f = in.f32();
        return std::isfinite(f) ? f : 0.0f;
    }
    case 2:
        // The byte spans -128 to 127, so 50 gives 5e29, below the bound, and 127 gives 1.27e30,
        // above it.
        return static_cast<int8_t>(in.byte()) * 1e28f;  // around the bound of finiteInputBound
    case 3:
        return dc;
    case 5:
        return in.byte() >= 0xF0 ? badSampleFrom(in) : static_cast<int16_t>(in.u16()) / 32768.0f;
    default: {
        // The mask clears the exponent and keeps sign and fraction, which leaves only zeros and
        // subnormals.
        uint32_t bits = in.u32() & 0x807FFFFFu;  // subnormals and signed zeros
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    }
}

}  // namespace

HostileBlock::HostileBlock(Input& in, int32_t numSamples, bool allowOddLayout)
{
    samples_ = numSamples > 0 ? numSamples : 0;
    // Without permission no byte is read and layout 0 gives one mono bus on each side. From 0xA0
    // up the layout is odd, and the bus counts run from -1 to 3.
    const uint8_t layout = allowOddLayout ? in.byte() : 0;
    const bool odd = layout >= 0xA0;
    const int32_t numInputs = odd ? static_cast<int32_t>(in.byte() % 5) - 1 : 1;
    const int32_t numOutputs = odd ? static_cast<int32_t>(in.byte() % 5) - 1 : 1;
    layOut(in, inputs_, numInputs, odd);
    layOut(in, outputs_, numOutputs, odd);
    const uint8_t mode = in.byte();
    const float dc = static_cast<int16_t>(in.u16()) / 4096.0f;
    for (int32_t b = 0; b < inputs_.count && inputs_.array; ++b) {
        const AudioBusBuffers& bus = inputs_.array[b];
        for (int32_t c = 0; bus.channelBuffers32 && c < bus.numChannels; ++c)
            if (float* channel = bus.channelBuffers32[c])
                for (int32_t i = 0; i < samples_; ++i) {
                    channel[i] = sampleFrom(in, mode, dc);
                    // A NaN counts as beyond every bound.
                    const float size = channel[i] == channel[i] ? std::fabs(channel[i]) : INFINITY;
                    // fmax ignores a NaN argument, so without the swap to infinity above a NaN
                    // sample would leave the maximum unchanged and the block would pass as
                    // bounded.
                    maxAbsInput = std::fmax(maxAbsInput, size);
                }
    }
    // The host may hand one buffer as input and output.
    if ((layout & 0x0F) == 0x07 || (!odd && (in.byte() & 0x0F) == 0x07)) {
        float* input = const_cast<float*>(engineInput());
        if (input && outputs_.array && outputs_.count > 0) {
            for (int32_t b = 0; b < outputs_.count; ++b) {
                AudioBusBuffers& bus = outputs_.array[b];
                if (bus.channelBuffers32 && bus.numChannels > 0) {
                    // The displaced output buffer stays in buffers_, so it is still freed, and
                    // check then expects it unchanged because no output bus points to it.
                    bus.channelBuffers32[0] = input;
                    aliased_ = input;
                    break;
                }
            }
        }
    }
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = numSamples;
    data.numInputs = numInputs;
    data.numOutputs = numOutputs;
    data.inputs = inputs_.array;
    data.outputs = outputs_.array;
    // Copied after filling and aliasing, so the copies hold exactly what process receives. A block
    // with no samples gives empty copies.
    for (float* buffer : buffers_)
        before_.emplace_back(buffer, buffer + samples_);
}

// The extra bytes are drawn only for odd layouts, so a plain block spends none here. Where an
// array is left null, the count keeps its positive value, as a careless host might pass it.
void HostileBlock::layOut(Input& in, Side& side, int32_t count, bool odd)
{
    side.count = count;
    const bool nullArray = odd && count > 0 && in.byte() >= 0xF0;
    if (count <= 0 || nullArray)
        return;
    side.array = allocateExactly<AudioBusBuffers>(count);
    for (int32_t b = 0; b < count; ++b) {
        AudioBusBuffers& bus = side.array[b];
        bus.silenceFlags = 0;
        bus.numChannels = odd ? static_cast<int32_t>(in.byte() % 5) - 1 : 1;
        const bool nullChannels = odd && bus.numChannels > 0 && in.byte() >= 0xF0;
        bus.channelBuffers32 = nullptr;
        if (bus.numChannels > 0 && !nullChannels) {
            bus.channelBuffers32 = allocateExactly<float*>(bus.numChannels);
            side.channelArrays.push_back(bus.channelBuffers32);
            for (int32_t c = 0; c < bus.numChannels; ++c) {
                const bool nullChannel = odd && in.byte() >= 0xF8;
                float* channel = nullChannel ? nullptr : allocateExactly<float>(samples_);
                // Inputs get the canary as well and are overwritten with samples later. Copying
                // the bits keeps the pattern exact.
                for (int32_t i = 0; channel && i < samples_; ++i)
                    std::memcpy(&channel[i], &canaryBits, sizeof(float));
                if (channel)
                    buffers_.push_back(channel);
                bus.channelBuffers32[c] = channel;
            }
        }
    }
}

HostileBlock::~HostileBlock()
{
    // Freed through buffers_, where each buffer stands once; going through the bus pointers would
    // free an aliased buffer twice.
    for (float* buffer : buffers_)
        free(buffer);
    for (float** channels : inputs_.channelArrays)
        free(channels);
    for (float** channels : outputs_.channelArrays)
        free(channels);
    free(inputs_.array);
    free(outputs_.array);
}

// Takes channel 0 of the first bus that has channels, even if that pointer is null, without
// looking at later buses. The aliasing loop in the constructor picks its output bus by the same
// rule.
float* HostileBlock::firstChannel(const Side& side)
{
    for (int32_t b = 0; b < side.count && side.array; ++b) {
        const AudioBusBuffers& bus = side.array[b];
        if (bus.channelBuffers32 && bus.numChannels > 0)
            return bus.channelBuffers32[0];
    }
    return nullptr;
}

void HostileBlock::checkUntouched(const float* channel, const std::vector<float>& before, const char* what) const
{
    // memcmp lets NaN samples count as unchanged, and the empty test keeps a possibly null data()
    // out of it.
    FUZZ_REQUIRE(before.empty() || std::memcmp(channel, before.data(), before.size() * sizeof(float)) == 0,
                 "%s changed (%d samples)", what, samples_);
}

// Sorts each buffer into one of three duties. Inputs, and everything in a negative-size block,
// must be unchanged; if the engine ran, its output must be written and the other outputs
// unchanged; if it did not, all outputs must be silent.
void HostileBlock::check(bool engineRan, bool bounded) const
{
    const bool negative = data.numSamples < 0;
    float* engineOut = engineRan ? engineOutput() : nullptr;
    for (size_t k = 0; k < buffers_.size(); ++k) {
        const float* buffer = buffers_[k];
        // An aliased buffer is input and output at once and is judged as an output, since process
        // may overwrite it.
        bool isOutput = buffer == aliased_;
        for (int32_t b = 0; b < outputs_.count && outputs_.array && !isOutput; ++b) {
            const AudioBusBuffers& bus = outputs_.array[b];
            for (int32_t c = 0; bus.channelBuffers32 && c < bus.numChannels; ++c)
                isOutput = isOutput || bus.channelBuffers32[c] == buffer;
        }
        if (negative || !isOutput || (engineRan && buffer != engineOut)) {
            checkUntouched(buffer, before_[k],
                           negative   ? "a buffer of a negative-size block"
                           : isOutput ? "an output channel the engine does not write"
                                      : "an input channel");
            continue;
        }
        for (int32_t i = 0; i < samples_; ++i) {
            const float y = buffer[i];
            if (!engineRan) {
                // -0.0 compares equal to 0.0, so the sign bit is tested separately.
                FUZZ_REQUIRE(y == 0.0f && !std::signbit(y), "silence has %g at sample %d of %d", y, i, samples_);
                continue;
            }
            // Past the bound the filter's inner value may overflow, and then
            // anything, NaN included, may come out.
            if (!bounded)
                continue;
            // Tested before isfinite, which the canary would fail too, so that an unwritten sample
            // is reported as such.
            FUZZ_REQUIRE(!isCanary(y), "sample %d of %d was not written", i, samples_);
            FUZZ_REQUIRE(std::isfinite(y), "%g at sample %d of %d for inputs up to %g", y, i, samples_,
                         static_cast<double>(maxAbsInput));
        }
    }
}

}  // namespace fuzz
