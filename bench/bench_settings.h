// What every process benchmark sets: the rate, and the two settings a change
// alternates between, as plain values (the engine's, LV2's control ports,
// CLAP's Gain) and as the normalized values of a VST 3 host's queues (also
// CLAP's Cutoff, its position on the logarithmic scale): the same points of
// the mapping.
#pragma once

#include "metadata/parameters.h"

namespace bench {

inline constexpr double sampleRate = 48000.0;
inline constexpr float cutoffHz[2] = {1000.0f, 2000.0f};
inline constexpr float gainDb[2] = {6.0f, -6.0f};
inline constexpr double cutoffNormalized[2] = {0.5663233347786729, 0.6666666666666666};  // log(f/20)/log(1000)
inline constexpr double gainNormalized[2] = {0.65, 0.35};

// The plain values by parameter row, for the formats that take them so.
inline constexpr float plainValues[2][parameterCount] = {{cutoffHz[0], gainDb[0]}, {cutoffHz[1], gainDb[1]}};
static_assert(parameterRows[0].index == engineParameterCutoff && parameterRows[1].index == engineParameterGain);

}  // namespace bench
