// The processor runs the engine with flush-to-zero and denormals-are-zero on;
// a benchmark does too for its lifetime, and then puts the caller's mode back.
#pragma once

#include "engine/denormal_mode.h"

class FlushToZero {
public:
    FlushToZero()
        : previous_(denormalModeEnter())
    {
    }
    ~FlushToZero() { denormalModeLeave(previous_); }
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;

private:
    DenormalMode previous_;
};
