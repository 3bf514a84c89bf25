#include "tests/tools/audio_samples.h"

#include <cstring>
#include <fcntl.h>
#include <random>
#include <sndfile.h>
#include <stdexcept>
#include <unistd.h>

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
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(file);
}

std::vector<float> noise(size_t count, float level, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<float> samples(count);
    for (float& s : samples)
        s = level * static_cast<float>(static_cast<double>(generator()) / 2147483648.0 - 1.0);
    return samples;
}

std::vector<float> channel(const std::vector<float>& interleaved, int channels, int index)
{
    std::vector<float> one;
    for (size_t i = static_cast<size_t>(index); i < interleaved.size(); i += static_cast<size_t>(channels))
        one.push_back(interleaved[i]);
    return one;
}

namespace {

void putBigEndian(unsigned char* to, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

}  // namespace

void writeSparseAu(const std::string& path, int channels, int64_t frames, const std::vector<float>& tail)
{
    std::vector<unsigned char> header(24), end(tail.size() * 4);
    const uint32_t fields[] = {0x2e736e64,           24,    0xFFFFFFFF,
                               6 /* 32-bit float */, 48000, static_cast<uint32_t>(channels)};
    for (size_t i = 0; i < 6; ++i)
        putBigEndian(header.data() + 4 * i, fields[i]);
    for (size_t i = 0; i < tail.size(); ++i) {
        uint32_t bits;
        std::memcpy(&bits, &tail[i], 4);
        putBigEndian(end.data() + 4 * i, bits);
    }
    const off_t size = 24 + static_cast<off_t>(frames) * channels * 4;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written =
        fd >= 0 && pwrite(fd, header.data(), header.size(), 0) == 24 && ftruncate(fd, size) == 0 &&
        pwrite(fd, end.data(), end.size(), size - static_cast<off_t>(end.size())) == static_cast<ssize_t>(end.size());
    if (fd >= 0)
        close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace tooltest
