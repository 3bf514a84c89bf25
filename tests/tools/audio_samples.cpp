/*
 * Reads and writes whole audio files through libsndfile, and makes or splits vectors of
 * interleaved samples. readAudio goes through a file twice, once as floats and once as integers,
 * so that a test can look at either form. A file that cannot be opened throws with libsndfile's
 * message.
 */
#include "tests/tools/audio_samples.h"

#include <random>
#include <sndfile.h>
#include <stdexcept>

namespace tooltest {

AudioData readAudio(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    AudioData data;
    data.sampleRate = info.samplerate;
    data.channels = info.channels;
    data.format = info.format;
    // In blocks to the end: a stream (FLAC from a pipe) may not say its length.
    const size_t block = 4096 * static_cast<size_t>(info.channels);
    std::vector<float> floats(block);
    // sf_readf_float counts frames, so a stereo read that returns 100 adds 200 values.
    for (sf_count_t got; (got = sf_readf_float(file, floats.data(), 4096)) > 0;)
        data.samples.insert(data.samples.end(), floats.begin(), floats.begin() + got * info.channels);
    sf_seek(file, 0, SEEK_SET);
    std::vector<int32_t> integers(block);
    for (sf_count_t got; (got = sf_readf_int(file, integers.data(), 4096)) > 0;)
        data.integers.insert(data.integers.end(), integers.begin(), integers.begin() + got * info.channels);
    data.integers.resize(data.samples.size());  // zeros where a second reading fails
    sf_close(file);
    return data;
}

void writeAudio(const std::string& path, int format, int sampleRate, int channels, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // The length is given in frames: 9600 stereo samples are 4800.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(file);
}

std::vector<float> noise(size_t count, float level, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<float> samples(count);
    // Maps the generator's 32 bits onto -1 to 1 before scaling: 0 gives -level, 2147483648 gives
    // 0.
    for (float& s : samples)
        s = level * static_cast<float>(static_cast<double>(generator()) / 2147483648.0 - 1.0);
    return samples;
}

std::vector<float> channel(const std::vector<float>& interleaved, int channels, int index)
{
    std::vector<float> one;
    // Stepping by the channel count from index 1 of a stereo vector takes elements 1, 3, 5 and so
    // on.
    for (size_t i = static_cast<size_t>(index); i < interleaved.size(); i += static_cast<size_t>(channels))
        one.push_back(interleaved[i]);
    return one;
}

}  // namespace tooltest
