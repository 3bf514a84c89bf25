/*
 * Measures a plug-in's frequency response and supplies the analog curve to hold it against.
 * measureImpulseResponse() records the output of a Renderer, responseAt() evaluates that record at
 * one frequency, and analogShelf() gives the reference at the same frequency. Both yield complex
 * values, which decibels() and degrees() turn into magnitude and phase.
 */
#include "tools/shelvix-host/response/frequency_response.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "metadata/parameters.h"

namespace shelvix_host {

std::vector<float> measureImpulseResponse(Renderer& renderer, double sampleRate)
{
    constexpr int64_t block = 4096;
    // At 48 kHz the record is at least 2400 samples and stops growing once it reaches 960000.
    // Whole blocks are appended, so it can end up to 4095 samples past that.
    const int64_t minimum = static_cast<int64_t>(sampleRate * 0.05);
    const int64_t maximum = static_cast<int64_t>(sampleRate * 20);
    // The same impulse on every channel of the instance; the first channel's answer.
    const size_t channels = static_cast<size_t>(renderer.channels());
    std::vector<std::vector<float>> in(channels, std::vector<float>(block, 0.0f)), out = in;
    std::vector<const float*> inRows;
    std::vector<float*> outRows;
    for (size_t c = 0; c < channels; ++c) {
        in[c][0] = 1.0f;
        inRows.push_back(in[c].data());
        outRows.push_back(out[c].data());
    }
    std::vector<float> impulse;
    float peak = 0;
    while (static_cast<int64_t>(impulse.size()) < maximum) {
        renderer.process(inRows.data(), outRows.data(), block);
        // The impulse belongs to the first block alone; later blocks feed silence.
        for (std::vector<float>& row : in)
            row[0] = 0.0f;
        float blockPeak = 0;
        for (float h : out[0])
            blockPeak = std::max(blockPeak, std::fabs(h));
        peak = std::max(peak, blockPeak);
        impulse.insert(impulse.end(), out[0].begin(), out[0].end());
        // The tail has ended when a block stays 200 dB below the peak so far. The minimum keeps a
        // short delay before the response from passing for its end, and a silent output stops
        // there too, since 0 <= 0.
        if (static_cast<int64_t>(impulse.size()) >= minimum && blockPeak <= 1e-10f * peak)
            break;
    }
    return impulse;
}

std::complex<double> responseAt(const std::vector<float>& impulse, double frequency, double sampleRate)
{
    const double omega = 2 * std::numbers::pi * frequency / sampleRate;
    const std::complex<double> rotation = std::polar(1.0, -omega);
    std::complex<double> phasor = 1, sum = 0;
    for (size_t n = 0; n < impulse.size(); ++n) {
        // Restarting from the exact angle every 1024 samples keeps rounding errors from building
        // up over a long record.
        if (n % 1024 == 0)  // against the drift of repeated rotation
            phasor = std::polar(1.0, -omega * static_cast<double>(n));
        sum += static_cast<double>(impulse[n]) * phasor;
        phasor *= rotation;
    }
    return sum;
}

// The reference models every parameter of the plug-in (metadata/parameters.h):
// the shelf's Cutoff and Gain. One more needs its effect here, and `response`
// its value passed in, before the reference is the plug-in's again.
static_assert(parameterCount == 2, "the analog reference (analogShelf) models Cutoff and Gain only");

std::complex<double> analogShelf(double frequency, double cutoff, double gainDb)
{
    const std::complex<double> s(0, 2 * std::numbers::pi * frequency);
    const double wc = 2 * std::numbers::pi * cutoff;
    // The root splits the gain evenly around the cutoff: for 12 dB the curve has 12 dB at 0 Hz, 6
    // dB at the cutoff and nears 0 dB far above it.
    const double root = std::sqrt(std::pow(10.0, gainDb / 20));
    return (s + root * wc) / (s + wc / root);
}

std::vector<double> logFrequencies(double low, double high, int count)
{
    std::vector<double> frequencies;
    // From 20 to 20000 with a count of 4 this gives 20, 200, 2000 and 20000. A count of 1 gives
    // just the low end and avoids dividing by zero.
    for (int i = 0; i < count; ++i)
        frequencies.push_back(low * std::pow(high / low, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0));
    return frequencies;
}

double decibels(std::complex<double> response)
{
    // A response of exactly zero gives minus infinity.
    return 20 * std::log10(std::abs(response));
}

double degrees(std::complex<double> response)
{
    // The phase is wrapped to -180..180, so a steadily falling phase shows jumps.
    return std::arg(response) * 180 / std::numbers::pi;
}

}  // namespace shelvix_host
