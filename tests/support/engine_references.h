// The shelf's bit-exact reference blocks, in one place for every test that
// holds the engine, the bundle or a host's run of it to them: at 48 kHz, from
// the defaults, four samples of 1.0 with Gain at 6 dB, set at the first block
// after activation (it glides in) or before activation (no glide). They
// follow from the smoothing (dsp/ql_ls1.h, dsp/ql_one_pole.h) and the
// approximations (dsp/ql_math.h). After a change of either, the program
// shelvix_print_references (tests/dsp/print_references.cpp) prints them as
// the engine now makes them, to check against the new smoothing's steps
// worked by hand before they replace these.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace test {

inline constexpr float referenceRate = 48000.0f;
inline constexpr float referenceGainDb = 6.0f;
inline constexpr uint32_t referenceGlidingBits[4] = {0x3F80084F, 0x3F802FB3, 0x3F80703A,
                                                     0x3F80C4F2};  // 1.0002536 ... 1.0060103
inline constexpr uint32_t referenceSettledBits[4] = {0x3F85A1F6, 0x3F906620, 0x3F9A3696,
                                                     0x3FA328E5};  // 1.0440052 ... 1.2746855

// The reference block as the engine makes it now.
inline void renderReference(bool gainBeforeActivation, float (&out)[4])
{
    Engine e;
    engineInit(&e);
    engineSetParameter(&e, engineParameterCutoff, 1000.0f);
    engineSetParameter(&e, engineParameterGain, 0.0f);
    if (gainBeforeActivation)
        engineSetParameter(&e, engineParameterGain, referenceGainDb);
    engineSetSampleRate(&e, referenceRate);
    engineReset(&e);
    if (!gainBeforeActivation)
        engineSetParameter(&e, engineParameterGain, referenceGainDb);
    const float in[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float* inputs[] = {in};
    float* outputs[] = {out};
    engineProcess(&e, inputs, outputs, 4);
}

}  // namespace test
