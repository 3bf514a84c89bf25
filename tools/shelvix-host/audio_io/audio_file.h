// Audio files through libsndfile: every channel of any file it reads, as
// interleaved floats in -1..1, and a file of the same channel count written
// in a chosen format. Integer formats are converted exactly (a sample read
// and written back unchanged stays the same integer), with clipping counted
// rather than wrapped, and optional TPDF dither on the way out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tools/shelvix-host/audio_io/audio_metadata.h"
#include "tools/shelvix-host/audio_io/pending_file.h"
#include "tools/shelvix-host/audio_io/wav_pipe_stream.h"

namespace shelvix_host {

// "WAV (Microsoft), Signed 16 bit PCM"
std::string formatName(int format);

// Bits of an integer sample format (PCM, ALAC, DWVW), or 0 for the others
// (float, companded, lossy).
int integerBitsOf(int format);

// The text fields a container may carry (title, artist, comment, date...).
struct AudioTags {
    std::vector<std::pair<int, std::string>> strings;  // SF_STR_* and its text
};

// Read once, front to back, so that a pipe, a FIFO and encodings libsndfile
// cannot seek in (GSM 6.10, G.721) work like any file. "-" is standard input.
class AudioReader {
public:
    explicit AudioReader(const std::string& path);  // throws ToolError
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }  // for messages: the path, or "standard input"
    int channels() const { return info_.channels; }
    int sampleRate() const { return info_.samplerate; }
    // The frame count, -1 when a stream does not say (a pipe's WAV with the
    // sizes left open, Ogg from a pipe).
    int64_t frames() const { return lengthKnown_ ? info_.frames : -1; }
    int format() const { return info_.format; }
    AudioTags tags() const;
    AudioMetadata metadata() const { return readMetadata(file_, info_.channels); }
    // The frame count the file's header promises (more than frames() when
    // the file was cut short).
    int64_t headerFrames() const { return headerFrames_; }

    // Up to `count` frames, interleaved; returns the frames read, 0 at the end.
    int64_t read(float* interleaved, int64_t count);

private:
    std::string path_;
    std::string name_;
    bool lengthKnown_ = true;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    int integerBits_ = 0;  // 0: read as floats
    int64_t headerFrames_ = 0;
    std::vector<int32_t> integers_;
};

class AudioWriter {
public:
    // A file of the given libsndfile format and channel count into the
    // pending file; throws ToolError. A WAV that may pass 4 GiB with
    // `expectedFrames` (-1: not known) is written as RF64, and one of unknown
    // length as RF64 that stays a plain RIFF WAVE up to 4 GiB. Into a pipe
    // go WAV (through WavPipeStream) and the containers libsndfile streams.
    AudioWriter(PendingFile& file, int format, int channels, int sampleRate, int64_t expectedFrames);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    // Whatever of the tags the container holds; before the first write.
    void setTags(const AudioTags& tags);
    // Whatever of it the container holds, before the first write; returns
    // the names of what it cannot hold.
    std::vector<std::string> setMetadata(const AudioMetadata& metadata)
    {
        return writeMetadata(file_, format_, metadata);
    }
    // Triangular dither of one step of the integer format before rounding.
    void enableDither(uint32_t seed) { dither_.emplace(seed); }
    bool isInteger() const { return integerBits_ != 0; }

    void write(const float* interleaved, int64_t frames);
    void close();  // finishes the file (before PendingFile::commit)
    int64_t clippedSamples() const { return clipped_; }
    int format() const { return format_; }           // as written: RF64 where a WAV became one
    bool becameRf64() const { return becameRf64_; }  // a WAV asked for, an RF64 written (after close)

private:
    [[noreturn]] void fail() const;

    std::string destination_;
    int fd_ = -1;
    SNDFILE* file_ = nullptr;
    int channels_ = 1;
    int format_ = 0;
    bool wavAsked_ = false;
    bool mayDowngrade_ = false;
    bool becameRf64_ = false;
    std::unique_ptr<WavPipeStream> pipe_;
    int integerBits_ = 0;
    int64_t clipped_ = 0;
    std::optional<std::mt19937> dither_;
    std::vector<int32_t> integers_;
};

// Writes a whole mono signal into a new file at `path` (for generated signals).
void writeMonoFile(const std::string& path, int format, int sampleRate, const std::vector<float>& samples);

// The format for a file name's extension: float WAV, AIFF and CAF, 24-bit
// FLAC, Ogg Vorbis. `subtype` (a --sample-format word or empty) overrides
// the sample format. Throws UsageError.
int formatForFileName(const std::string& path, const std::string& subtype);

}  // namespace shelvix_host
