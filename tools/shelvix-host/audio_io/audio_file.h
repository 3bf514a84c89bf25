// Audio files through libsndfile: every channel of any file it reads, as
// interleaved floats in -1..1, and a file of the same channel count written
// in a chosen format. Integer formats are converted exactly (a sample read
// and written back unchanged stays the same integer), with clipping counted
// rather than wrapped, and optional TPDF dither on the way out.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tools/shelvix-host/audio_io/pending_file.h"

namespace shelvix_host {

// "WAV, 16-bit PCM"
std::string formatName(int format);

// The text fields a container may carry (title, artist, comment, date...).
struct AudioTags {
    std::vector<std::pair<int, std::string>> strings;  // SF_STR_* and its text
};

class AudioReader {
public:
    explicit AudioReader(const std::string& path);  // throws ToolError
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    const std::string& path() const { return path_; }
    int channels() const { return info_.channels; }
    int sampleRate() const { return info_.samplerate; }
    int64_t frames() const { return info_.frames; }
    int format() const { return info_.format; }
    AudioTags tags() const;
    // The frame count the file's header promises (more than frames() when
    // the file was cut short).
    int64_t headerFrames() const { return headerFrames_; }

    // Up to `count` frames, interleaved; returns the frames read, 0 at the end.
    int64_t read(float* interleaved, int64_t count);
    // Back to the first frame.
    void rewind();

private:
    std::string path_;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    int integerBits_ = 0;  // 0: read as floats
    int64_t headerFrames_ = 0;
    std::vector<int32_t> integers_;
};

class AudioWriter {
public:
    // A file of the given libsndfile format and channel count into the
    // pending file; throws ToolError.
    AudioWriter(PendingFile& file, int format, int channels, int sampleRate);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    // Whatever of the tags the container holds; before the first write.
    void setTags(const AudioTags& tags);
    // Triangular dither of one step of the integer format before rounding.
    void enableDither(uint32_t seed) { dither_.emplace(seed); }
    bool isInteger() const { return integerBits_ != 0; }

    void write(const float* interleaved, int64_t frames);
    void close();  // finishes the file (before PendingFile::commit)
    int64_t clippedSamples() const { return clipped_; }

private:
    std::string destination_;
    SNDFILE* file_ = nullptr;
    int channels_ = 1;
    int integerBits_ = 0;
    int64_t clipped_ = 0;
    std::optional<std::mt19937> dither_;
    std::vector<int32_t> integers_;
};

// Writes a whole mono signal into a new file at `path` (for generated signals).
void writeMonoFile(const std::string& path, int format, int sampleRate, const std::vector<float>& samples);

// The container a name or a --format word stands for (wav, flac, aiff or
// aif, caf, ogg), as SF_FORMAT_*; 0 for none. Case does not matter.
int containerForName(const std::string& word);
// The extension of a path, lower case, without the dot ("" for none).
std::string lowerExtension(const std::string& path);

// The format for a file name's extension: float WAV, AIFF and CAF, 24-bit
// FLAC, Ogg Vorbis. `subtype` ("float", "pcm16", "pcm24" or empty) overrides
// the sample format. Throws UsageError.
int formatForFileName(const std::string& path, const std::string& subtype);

// The format to write `channels` channels into `container` (SF_FORMAT_*),
// keeping `inputFormat`'s sample format where the container can hold it and
// taking the container's usual one otherwise; throws UsageError naming
// `what` when libsndfile cannot write that container at all.
int formatForContainer(int container, int inputFormat, int channels, int sampleRate, const std::string& what);

}  // namespace shelvix_host
