// A processor made by the bundle's factory and driven as a host drives it,
// with the few helpers its tests share. Several may live side by side, so
// that one can be the reference of another.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/host_objects.h"
#include "host/memory_stream.h"
#include "host/mono_block.h"
#include "host/parameter_changes.h"
#include "tests/support/bundle.h"
#include "tests/support/parameter_values.h"
#include "tests/support/state_bytes.h"
#include "vst3/processor.h"

namespace proc {

// The IDs as a host sees them; tests/parameters holds the rows to the
// published values.
inline constexpr ParamID cutoff = dataCutoffParameterId;
inline constexpr ParamID gain = dataGainParameterId;

// Gain's mapping is linear over -20..20 dB.
inline double gainNormalized(double db)
{
    return (db + 20.0) / 40.0;
}

// Plain values by row position, one per parameter row.
using test::defaultsWith;
using test::Values;

// The values of a saved state's bytes, read by the layout saves are written
// in; false when the bytes are not of its length.
bool valuesOfState(const std::vector<uint8_t>& bytes, Values* values);

// The processor's state bytes: two little-endian floats, and anything after them.
using test::stateBytes;
using test::stateBytesOfBits;

inline bool sameBits(float a, float b)
{
    return test::floatBits(a) == test::floatBits(b);
}

class ProcessorUnderTest {
public:
    ProcessorUnderTest();   // created and initialized
    ~ProcessorUnderTest();  // terminated and released, checking the count reaches 0
    ProcessorUnderTest(const ProcessorUnderTest&) = delete;
    ProcessorUnderTest& operator=(const ProcessorUnderTest&) = delete;

    tresult setupProcessing(double sampleRate);
    // Both buses on, setupProcessing at the rate, setActive(true).
    void activate(double sampleRate = 48000.0);

    tresult process(ProcessData* data);
    // One mono block; in and out may be the same buffer.
    tresult processMono(const float* in, float* out, int32_t numSamples, IParameterChanges* changes = nullptr);
    // A block of samples through the processor; the output.
    std::vector<float> run(const std::vector<float>& in, IParameterChanges* changes = nullptr);

    // getState as a host calls it: the bytes, or empty when it fails.
    std::vector<uint8_t> saveState();
    // The plain values that getState reports.
    Values values();
    tresult loadState(const std::vector<uint8_t>& bytes);

    // The record behind the faces: for what no interface reports (the
    // engine, the stream getState keeps).
    Processor& record() { return *reinterpret_cast<Processor*>(component); }
    // Its value exchange: the two flags, the lock, the values on each side.
    ValueExchange& exchange() { return record().exchange; }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    host::HostContext context;
};

using host::MonoBlock;

inline std::vector<float> ones(size_t n)
{
    return std::vector<float>(n, 1.0f);
}

// n samples of a fixed, deterministic noise in -1..1.
std::vector<float> noise(size_t n, uint32_t seed = 1);

}  // namespace proc
