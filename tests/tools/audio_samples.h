// Audio files for the tests, read and written with libsndfile directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tooltest {

struct AudioData {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::vector<float> samples;     // interleaved, as libsndfile's float reading gives them
    std::vector<int32_t> integers;  // interleaved, left-aligned (sf_readf_int)
};

AudioData readAudio(const std::string& path);

// Interleaved float samples into a file of the given libsndfile format.
void writeAudio(const std::string& path, int format, int sampleRate, int channels, const std::vector<float>& samples);

// A long 48 kHz float AU file that takes no disk: its header (with the data
// size 0xFFFFFFFF, "up to the end of the file"), silence the file system does
// not store, then `tail` (interleaved) as the last frames.
void writeSparseAu(const std::string& path, int channels, int64_t frames, const std::vector<float>& tail = {});

// Reproducible noise with peak `level`.
std::vector<float> noise(size_t count, float level, uint32_t seed);

// One channel (0-based) of interleaved samples.
std::vector<float> channel(const std::vector<float>& interleaved, int channels, int index);

}  // namespace tooltest
