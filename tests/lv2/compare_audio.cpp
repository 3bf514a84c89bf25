// Compares the samples of two audio files bit for bit and prints the figures:
// how many samples, how many differ, the largest difference. Exit 0 only for
// two files of the same non-zero length with identical samples.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tests/tools/audio_samples.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: compare_audio A B\n");
        return 2;
    }
    try {
        const tooltest::AudioData a = tooltest::readAudio(argv[1]), b = tooltest::readAudio(argv[2]);
        size_t differing = 0;
        double largest = 0;
        const size_t common = std::min(a.samples.size(), b.samples.size());
        for (size_t i = 0; i < common; ++i) {
            if (std::memcmp(&a.samples[i], &b.samples[i], sizeof(float)) != 0) {
                ++differing;
                largest = std::fmax(largest, std::fabs(static_cast<double>(a.samples[i]) - b.samples[i]));
            }
        }
        std::printf("%zu and %zu samples at %d and %d Hz; %zu of %zu differ in their bits, largest difference %g\n",
                    a.samples.size(), b.samples.size(), a.sampleRate, b.sampleRate, differing, common, largest);
        const bool same = a.samples.size() == b.samples.size() && common > 0 && differing == 0 &&
                          a.sampleRate == b.sampleRate && a.channels == b.channels;
        return same ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compare_audio: %s\n", e.what());
        return 2;
    }
}
