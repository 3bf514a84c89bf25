#include "tools/shelvix-host/audio_io/audio_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/shelvix-host/audio_io/containers.h"
#include "tools/shelvix-host/audio_io/output_encoding.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

std::string formatInfoName(int command, int format)
{
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, command, &info, sizeof info) != 0 || !info.name)
        return "format " + std::to_string(format);
    return info.name;
}

// The frame count in the header of a WAV or AIFF file that libsndfile
// shortened to what is there; its log says "data : 192000 (should be 99964)".
// -1 when the header leaves the size open.
int64_t framesPromisedByHeader(SNDFILE* file, const SF_INFO& info)
{
    std::string log(8192, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    log.resize(log.find('\0'));
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_AIFF) {
        long long frames = 0;
        const size_t at = log.find("Frames      : ");
        if (at != std::string::npos && std::sscanf(log.c_str() + at, "Frames      : %lld", &frames) == 1)
            return std::max<int64_t>(frames, info.frames);
        return info.frames;
    }
    const size_t at = log.find("data : ");
    long long bytes = 0, present = 0;
    if (at != std::string::npos && std::sscanf(log.c_str() + at, "data : %lld", &bytes) == 1 && bytes == 0xFFFFFFFF)
        return -1;  // a streamed WAV's "size not known"
    if (at == std::string::npos || std::sscanf(log.c_str() + at, "data : %lld (should be %lld)", &bytes, &present) != 2)
        return info.frames;
    const int sampleBytes =
        std::max(1, (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE  ? 8
                    : (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT ? 4
                                                                           : integerBitsOf(info.format) / 8);
    return std::max<int64_t>(bytes / (sampleBytes * info.channels), info.frames);
}

// libsndfile's "System error : No space left on device." as strerror says it.
std::string writeErrorText(const char* message)
{
    std::string text = message;
    const std::string system = "System error : ";
    if (text.starts_with(system)) {
        text.erase(0, system.size());
        if (text.ends_with('.'))
            text.pop_back();
    }
    return text;
}

}  // namespace

int integerBitsOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ALAC_16:
    case SF_FORMAT_DWVW_16:
        return 16;
    case SF_FORMAT_ALAC_20:
        return 20;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_DWVW_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
        return 32;
    default:
        return 0;
    }
}

std::string formatName(int format)
{
    return formatInfoName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_TYPEMASK) + ", " +
           formatInfoName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_SUBMASK);
}

AudioReader::AudioReader(const std::string& path)
    : path_(path)
    , name_(path == "-" ? "standard input" : path)
{
    struct stat status { };
    if (path == "-") {
        if (isatty(STDIN_FILENO))
            throw ToolError("standard input is a terminal: send the audio in from a file or a pipe (< in.wav)");
        fstat(STDIN_FILENO, &status);
        file_ = sf_open_fd(STDIN_FILENO, SFM_READ, &info_, SF_FALSE);
    } else {
        if (stat(path.c_str(), &status) != 0)
            throw ToolError("no file " + path);
        if (S_ISDIR(status.st_mode))
            throw ToolError(path + " is a folder, not an audio file");
        if (access(path.c_str(), R_OK) != 0)  // libsndfile would call it no audio file
            throw ToolError("cannot read " + path + ": " + std::strerror(errno));
        file_ = sf_open(path.c_str(), SFM_READ, &info_);
    }
    const bool pipe = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    if (!file_)
        throw ToolError(name_ + " is not an audio file libsndfile can read: " + sf_strerror(nullptr) +
                        (pipe ? " (from a pipe libsndfile reads WAV, AIFF, AU, Ogg and raw audio, not FLAC)" : ""));
    integerBits_ = integerBitsOf(info_.format);
    headerFrames_ = framesPromisedByHeader(file_, info_);
    // A pipe's length is what its header says, unless the header does not know.
    lengthKnown_ = info_.frames != SF_COUNT_MAX && !(pipe && headerFrames_ < 0);
    if (headerFrames_ < 0)
        headerFrames_ = 0;
}

AudioReader::~AudioReader()
{
    if (file_)
        sf_close(file_);
}

AudioTags AudioReader::tags() const
{
    AudioTags tags;
    for (int kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind)
        if (const char* text = sf_get_string(file_, kind); text && *text)
            tags.strings.emplace_back(kind, text);
    return tags;
}

int64_t AudioReader::read(float* interleaved, int64_t count)
{
    const size_t values = static_cast<size_t>(count) * static_cast<size_t>(info_.channels);
    sf_count_t got = 0;
    if (integerBits_) {
        // Left-aligned 32-bit integers, scaled by a power of two: exact.
        integers_.resize(values);
        got = sf_readf_int(file_, integers_.data(), count);
        for (size_t i = 0; i < static_cast<size_t>(got) * static_cast<size_t>(info_.channels); ++i)
            interleaved[i] = static_cast<float>(integers_[i]) * 0x1p-31f;
    } else {
        got = sf_readf_float(file_, interleaved, count);
    }
    if (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR)
        throw ToolError("cannot read " + name_ + ": " + sf_strerror(file_));
    return got;
}

AudioWriter::AudioWriter(PendingFile& file, int format, int channels, int sampleRate, int64_t expectedFrames)
    : destination_(file.destination())
    , fd_(file.fd())
    , channels_(channels)
    , format_(format)
    , wavAsked_(isRiffWave(format))
{
    if (file.seekable() && wavAsked_ && mayPassRiffLimit(format, channels, expectedFrames)) {
        format_ = SF_FORMAT_RF64 | (format & (SF_FORMAT_SUBMASK | SF_FORMAT_ENDMASK));
        mayDowngrade_ = expectedFrames < 0;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format_;
    if (!sf_format_check(&info))
        throw ToolError("cannot write " + destination_ + ": libsndfile cannot write " + std::to_string(channels) +
                        "-channel " + formatName(format_) + " at " + std::to_string(sampleRate) + " Hz");
    if (file.seekable()) {
        file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    } else if (wavAsked_) {
        pipe_ = std::make_unique<WavPipeStream>(fd_);
        file_ = sf_open_virtual(WavPipeStream::io(), SFM_WRITE, &info, pipe_.get());
    } else if (streamsIntoPipe(format_)) {
        file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    } else {
        throw ToolError("cannot write " + destination_ + ": libsndfile cannot write " + containerName(format_) +
                        " into a pipe; WAV, AU, FLAC, Ogg and MP3 go");
    }
    if (!file_)
        throw ToolError("cannot write " + destination_ + ": " + writeErrorText(sf_strerror(nullptr)));
    if (mayDowngrade_)
        sf_command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    integerBits_ = integerBitsOf(format_);
    const int sub = format_ & SF_FORMAT_SUBMASK;
    if (!integerBits_ && sub != SF_FORMAT_FLOAT && sub != SF_FORMAT_DOUBLE)
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // companded and lossy formats
}

void AudioWriter::fail() const
{
    if (pipe_ && pipe_->error())
        throw ToolError("cannot write " + destination_ + ": " + std::strerror(pipe_->error()));
    throw ToolError("cannot write " + destination_ + ": " + writeErrorText(sf_strerror(file_)));
}

AudioWriter::~AudioWriter()
{
    if (file_)
        sf_close(file_);
}

void AudioWriter::setTags(const AudioTags& tags)
{
    for (const auto& [kind, text] : tags.strings)
        sf_set_string(file_, kind, text.c_str());  // a container without the field refuses it
}

void AudioWriter::write(const float* samples, int64_t frames)
{
    const int64_t count = frames * channels_;
    sf_count_t written = 0;
    if (integerBits_) {
        // Rounded to the format's resolution here, so that libsndfile only
        // drops zero bits; full scale is 2^(bits-1).
        const double scale = std::ldexp(1.0, integerBits_ - 1);
        const double low = -scale, high = scale - 1;
        integers_.resize(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            double v = static_cast<double>(samples[i]) * scale;
            if (dither_)  // two uniform values in -0.5..0.5 steps: triangular in -1..1
                v += static_cast<double>((*dither_)()) * 0x1p-32 - static_cast<double>((*dither_)()) * 0x1p-32;
            v = std::nearbyint(v);
            if (!(v >= low)) {  // NaN lands here too
                clipped_ += !std::isnan(v);
                v = std::isnan(v) ? 0 : low;
            } else if (v > high) {
                ++clipped_;
                v = high;
            }
            integers_[static_cast<size_t>(i)] =
                static_cast<int32_t>(static_cast<int64_t>(v) * (int64_t{1} << (32 - integerBits_)));
        }
        written = sf_writef_int(file_, integers_.data(), frames);
    } else {
        written = sf_writef_float(file_, samples, frames);
    }
    if (written != frames)
        fail();
}

void AudioWriter::close()
{
    SNDFILE* file = file_;
    file_ = nullptr;
    const int error = sf_close(file);
    if (pipe_ && !pipe_->finish())
        throw ToolError("cannot write " + destination_ + ": " + std::strerror(pipe_->error()));
    if (error != 0)
        throw ToolError("cannot write " + destination_ + ": " + sf_error_number(error));
    struct stat status { };
    becameRf64_ = wavAsked_ && (format_ & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64 &&
                  (!mayDowngrade_ || (fstat(fd_, &status) == 0 && status.st_size > 0xFFFFFFFF));
}

void writeMonoFile(const std::string& path, int format, int sampleRate, const std::vector<float>& samples)
{
    PendingFile file(path);
    {
        AudioWriter writer(file, format, 1, sampleRate, static_cast<int64_t>(samples.size()));
        writer.write(samples.data(), static_cast<int64_t>(samples.size()));
        writer.close();
    }
    file.commit();
}

int formatForFileName(const std::string& path, const std::string& subtype)
{
    const int major = containerForName(lowerExtension(path));
    if (!major)
        throw UsageError("cannot tell the format from the name " + path + ": use .wav, .flac, .aiff, .caf or .ogg");
    const int usual = major == SF_FORMAT_FLAC  ? SF_FORMAT_PCM_24
                      : major == SF_FORMAT_OGG ? SF_FORMAT_VORBIS
                                               : SF_FORMAT_FLOAT;
    return major | (subtype.empty() ? usual : sampleFormatOfName(subtype));
}

}  // namespace shelvix_host
