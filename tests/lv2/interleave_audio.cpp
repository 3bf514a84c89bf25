// Joins mono files of one sample rate into one 32-bit float WAV, channel k
// from the k-th file, as long as the shortest: a stereo test file whose
// channels differ, for hosts that take one file.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: interleave_audio OUT IN...\n");
        return 2;
    }
    try {
        std::vector<tooltest::AudioData> inputs;
        size_t frames = SIZE_MAX;
        for (int i = 2; i < argc; ++i) {
            inputs.push_back(tooltest::readAudio(argv[i]));
            if (inputs.back().channels != 1 || inputs.back().sampleRate != inputs.front().sampleRate) {
                std::fprintf(stderr, "interleave_audio: %s is not mono at the first file's rate\n", argv[i]);
                return 2;
            }
            frames = std::min(frames, inputs.back().samples.size());
        }
        std::vector<float> joined;
        for (size_t i = 0; i < frames; ++i)
            for (const tooltest::AudioData& in : inputs)
                joined.push_back(in.samples[i]);
        tooltest::writeAudio(argv[1], SF_FORMAT_WAV | SF_FORMAT_FLOAT, inputs.front().sampleRate,
                             static_cast<int>(inputs.size()), joined);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "interleave_audio: %s\n", e.what());
        return 2;
    }
}
