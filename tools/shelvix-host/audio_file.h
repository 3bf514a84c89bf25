// Audio files through libsndfile: one channel of any file it reads, as floats
// in -1..1, and a mono file written in the same format. Integer formats are
// converted exactly (a sample read and written back unchanged stays the same
// integer), with clipping counted rather than wrapped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tools/shelvix-host/pending_file.h"

namespace shelvix_host {

// "WAV, 16-bit PCM"
std::string formatName(int format);

class AudioReader {
public:
    explicit AudioReader(const std::string& path);  // throws ToolError
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int channels() const { return info_.channels; }
    int sampleRate() const { return info_.samplerate; }
    int64_t frames() const { return info_.frames; }
    int format() const { return info_.format; }

    // Up to `count` frames of one channel (0-based); returns the frames read, 0 at the end.
    int64_t read(int channel, float* samples, int64_t count);

private:
    std::string path_;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    int integerBits_ = 0;  // 0: read as floats
    std::vector<int32_t> integers_;
    std::vector<float> floats_;
};

class AudioWriter {
public:
    // A mono file of the given libsndfile format into the pending file; throws ToolError.
    AudioWriter(PendingFile& file, int format, int sampleRate);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* samples, int64_t count);
    void close();  // finishes the file (before PendingFile::commit)
    int64_t clippedSamples() const { return clipped_; }

private:
    std::string destination_;
    SNDFILE* file_ = nullptr;
    int integerBits_ = 0;
    int64_t clipped_ = 0;
    std::vector<int32_t> integers_;
};

// Writes a whole mono signal into a new file at `path` (for generated signals).
void writeMonoFile(const std::string& path, int format, int sampleRate, const std::vector<float>& samples);

// The format for a file name's extension: float WAV, AIFF and CAF, 24-bit
// FLAC, Ogg Vorbis. `subtype` ("float", "pcm16", "pcm24" or empty) overrides
// the sample format. Throws UsageError.
int formatForFileName(const std::string& path, const std::string& subtype);

}  // namespace shelvix_host
