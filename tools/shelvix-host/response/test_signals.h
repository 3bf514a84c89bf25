// Test signals to feed the plug-in: an exponential sine sweep and white noise.
#pragma once

#include <cstdint>
#include <vector>

namespace shelvix_host {

// A sine sweeping from `low` to `high` Hz at a constant rate in octaves,
// with 10 ms fades at both ends; `level` is the peak, linear.
std::vector<float> sineSweep(double sampleRate, double seconds, double low, double high, double level);

// Uniform white noise with peak `level`, the same for the same seed.
std::vector<float> whiteNoise(double sampleRate, double seconds, double level, uint32_t seed);

}  // namespace shelvix_host
