/*
 * Generates two mono test signals as float samples: a sine whose frequency rises exponentially,
 * and repeatable noise. Each length is the duration times the rate, rounded to the nearest sample,
 * and `level` is the peak amplitude.
 */
#include "tools/shelvix-host/response/test_signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace shelvix_host {

std::vector<float> sineSweep(double sampleRate, double seconds, double low, double high, double level)
{
    const size_t count = static_cast<size_t>(std::llround(sampleRate * seconds));
    const double rate = std::log(high / low) / seconds;  // e-folds of frequency per second
    // The fades last 10 ms, 480 samples at 48000 Hz, or half of a signal too short for both, so
    // that they do not overlap.
    const double fade = std::min(0.01 * sampleRate, count / 2.0);
    std::vector<float> samples(count);
    for (size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // The phase is the integral of the rising frequency, so it runs on without jumps. expm1
        // keeps precision near t = 0. As `rate` is the divisor, `low` and `high` must differ.
        const double phase = 2 * std::numbers::pi * low * std::expm1(rate * t) / rate;
        double gain = level;
        if (n < fade)
            gain *= n / fade;
        if (count - n < fade)
            gain *= (count - n) / fade;
        samples[n] = static_cast<float>(gain * std::sin(phase));
    }
    return samples;
}

std::vector<float> whiteNoise(double sampleRate, double seconds, double level, uint32_t seed)
{
    const size_t count = static_cast<size_t>(std::llround(sampleRate * seconds));
    std::mt19937 generator(seed);
    std::vector<float> samples(count);
    // One draw per sample, mapped linearly: 0 gives -level and 2147483648 gives 0.
    for (float& sample : samples)
        // From the raw 32 bits, so that every standard library gives the same signal.
        sample = static_cast<float>(level * (static_cast<double>(generator()) / 2147483648.0 - 1.0));
    return samples;
}

}  // namespace shelvix_host
