// The plug-in's frequency response, measured from its impulse response, and
// the analog first-order low shelf it is designed after:
//   H(s) = (s + sqrt(G) wc) / (s + wc / sqrt(G)),  G the linear DC gain, wc the cutoff.
#pragma once

#include <complex>
#include <vector>

#include "tools/shelvix-host/plugin/renderer.h"

namespace shelvix_host {

struct ResponsePoint {
    double frequency;               // Hz
    std::complex<double> measured;  // the plug-in's
    std::complex<double> analog;    // the ideal shelf's
};

// The response to a unit impulse at the first sample (on every channel of
// the instance; the first channel's answer), run until it has decayed
// below 1e-10 of its peak (at least 50 ms, at most 20 s).
std::vector<float> measureImpulseResponse(Renderer& renderer, double sampleRate);

// The discrete-time Fourier transform of the impulse response at one frequency.
std::complex<double> responseAt(const std::vector<float>& impulse, double frequency, double sampleRate);

std::complex<double> analogShelf(double frequency, double cutoff, double gainDb);

// `count` frequencies from `low` to `high`, evenly spaced on a log scale.
std::vector<double> logFrequencies(double low, double high, int count);

double decibels(std::complex<double> response);
double degrees(std::complex<double> response);

}  // namespace shelvix_host
