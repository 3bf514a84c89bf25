// The engine's parameters: the indices engineSetParameter takes. Each
// parameter row names the index it drives (metadata/parameters.h checks that
// every row has one of its own); engineSetParameter has a case for every
// index, and an index without one does not build (-Werror=switch).
#pragma once

#include <cstddef>

enum EngineParameter : size_t {
    engineParameterCutoff = 0,  // Hz
    engineParameterGain = 1,    // dB
    engineParameterCount,       // the number of indices; no index itself
};
