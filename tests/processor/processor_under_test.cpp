/*
 * Drives the processor through its interface function tables as a host would, so that each test
 * spells out only what it varies. Construction creates and initializes the component, activate
 * prepares it for mono blocks, and destruction undoes both. Blocks go through process, with
 * processMono and run as shorter ways in. State travels as plain bytes through memory streams, and
 * values decodes what getState wrote, so reading values has getState's side effects on the
 * exchange.
 */
#include "tests/processor/processor_under_test.h"

#include "core/state_format.h"

namespace proc {

ProcessorUnderTest::ProcessorUnderTest()
{
    component = test::create<IComponent>(test::processorCid(), Steinberg_Vst_IComponent_iid);
    if (!component) {
        ADD_FAILURE() << "the factory makes no processor";
        // A constructor cannot return a failure, and the next lines dereference component.
        std::abort();
    }
    processor = test::query<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
    EXPECT_NE(processor, nullptr);
    EXPECT_EQ(component->lpVtbl->initialize(component, &context), kResultOk);
}

ProcessorUnderTest::~ProcessorUnderTest()
{
    // Released before the component, so that the component's own release is the last one and can
    // return 0. Any other count means a leaked reference.
    if (processor)
        processor->lpVtbl->release(processor);
    component->lpVtbl->setActive(component, 0);
    component->lpVtbl->terminate(component);
    EXPECT_EQ(component->lpVtbl->release(component), 0u);
    EXPECT_EQ(context.queries, 0) << "the processor never calls its context";
}

tresult ProcessorUnderTest::setupProcessing(double sampleRate)
{
    ProcessSetup setup{kRealtime, kSample32, 4096, sampleRate};
    return processor->lpVtbl->setupProcessing(processor, &setup);
}

// Buses and setup come before setActive, because VST3 expects them to be settled while the
// component is inactive.
void ProcessorUnderTest::activate(double sampleRate)
{
    SpeakerArrangement in = kMono, out = kMono;
    EXPECT_EQ(processor->lpVtbl->setBusArrangements(processor, &in, 1, &out, 1), kResultOk);
    EXPECT_EQ(component->lpVtbl->activateBus(component, kAudio, kInput, 0, 1), kResultOk);
    EXPECT_EQ(component->lpVtbl->activateBus(component, kAudio, kOutput, 0, 1), kResultOk);
    EXPECT_EQ(setupProcessing(sampleRate), kResultOk);
    EXPECT_EQ(component->lpVtbl->setActive(component, 1), kResultOk);
}

tresult ProcessorUnderTest::process(ProcessData* data)
{
    return processor->lpVtbl->process(processor, data);
}

tresult ProcessorUnderTest::processMono(const float* in, float* out, int32_t numSamples, IParameterChanges* changes)
{
    MonoBlock block(in, out, numSamples, changes);
    return process(&block.data);
}

std::vector<float> ProcessorUnderTest::run(const std::vector<float>& in, IParameterChanges* changes)
{
    // An unlikely output value, so samples that process fails to write stand out.
    std::vector<float> out(in.size(), -1234.5f);
    EXPECT_EQ(processMono(in.data(), out.data(), static_cast<int32_t>(in.size()), changes), kResultOk);
    return out;
}

std::vector<uint8_t> ProcessorUnderTest::saveState()
{
    host::MemoryStream stream;
    // The empty result has the wrong size for valuesOfState, which then reports the failure.
    if (component->lpVtbl->getState(component, &stream) != kResultOk)
        return {};
    return stream.bytes;
}

bool valuesOfState(const std::vector<uint8_t>& bytes, Values* values)
{
    if (bytes.size() != stateSize)
        return false;
    // The saved floats occupy the end of the state: with 8 bytes and two floats the offset is 8 -
    // 2 * 4 = 0. They are copied in the machine's byte order, which must be little-endian like the
    // state.
    const uint8_t* saved = bytes.data() + stateSize - stateWrittenLayout.savedCount * sizeof(float);
    for (size_t slot = 0; slot < stateWrittenLayout.savedCount; ++slot)
        std::memcpy(&values->of(stateWrittenLayout.saved[slot]), saved + sizeof(float) * slot, sizeof(float));
    return true;
}

Values ProcessorUnderTest::values()
{
    // Stays at -1, outside the cutoff range, if no state can be decoded.
    Values values = Values::fill(-1.0f);
    EXPECT_TRUE(valuesOfState(saveState(), &values)) << "getState wrote no state of the written layout";
    return values;
}

tresult ProcessorUnderTest::loadState(const std::vector<uint8_t>& bytes)
{
    host::MemoryStream stream(bytes);
    return component->lpVtbl->setState(component, &stream);
}

std::vector<float> noise(size_t n, uint32_t seed)
{
    std::vector<float> samples(n);
    // A linear congruential generator that wraps at 32 bits, so a given seed repeats the same
    // samples on every run. Reading the state as signed and dividing by 2^31 gives values from -1
    // to 1.
    uint32_t state = seed * 2654435761u + 1;
    for (float& sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
    return samples;
}

}  // namespace proc
