/*
 * Reads and writes interleaved audio of any channel count libsndfile accepts, and chooses the
 * format of an output. Integer formats pass through left-aligned 32-bit integers and the others
 * through floats, a choice both classes make once, at opening. For a writer, tags and dither are
 * set up before the first write, then come the writes, close and the PendingFile's commit. An
 * output format comes either from a file name, unchecked, or from a container and the input's
 * format, tried against libsndfile first.
 */
#include "tools/shelvix-host/audio_io/audio_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// Bits of an integer sample format, or 0 for the others (float, companded, lossy).
int integerBitsOf(int format)
{
    // A 0 from here sends reader and writer down the float path, so a format added to this list
    // also gets this code's own scaling, rounding and clip counting.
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

std::string formatInfoName(int command, int format)
{
    SF_FORMAT_INFO info{};
    info.format = format;
    // An unknown format still gets a printable name, as this text goes into error messages.
    if (sf_command(nullptr, command, &info, sizeof info) != 0 || !info.name)
        return "format " + std::to_string(format);
    return info.name;
}

// The frame count in the header of a WAV or AIFF file that libsndfile
// shortened to what is there; its log says "data : 192000 (should be 99964)".
int64_t framesPromisedByHeader(SNDFILE* file, const SF_INFO& info)
{
    // libsndfile offers the header's own count only as log text, so this depends on the exact
    // wording and spacing of the log.
    std::string log(8192, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    // Cuts the buffer at the zero that ends the log, so the searches see only its text.
    log.resize(log.find('\0'));
    const int major = info.format & SF_FORMAT_TYPEMASK;
    // For AIFF the log states frames directly, with no conversion from bytes.
    if (major == SF_FORMAT_AIFF) {
        long long frames = 0;
        const size_t at = log.find("Frames      : ");
        if (at != std::string::npos && std::sscanf(log.c_str() + at, "Frames      : %lld", &frames) == 1)
            return std::max<int64_t>(frames, info.frames);
        return info.frames;
    }
    // Both numbers must be there: the "should be" part appears only when the header disagrees with
    // the file. Without it info.frames already is the answer.
    const size_t at = log.find("data : ");
    long long bytes = 0, present = 0;
    if (at == std::string::npos || std::sscanf(log.c_str() + at, "data : %lld (should be %lld)", &bytes, &present) != 2)
        return info.frames;
    // Formats that are neither integer, float nor double give 0 / 8 = 0 and are raised to one
    // byte, which fits u-law and A-law and keeps the division below from dividing by zero.
    const int sampleBytes =
        std::max(1, (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE  ? 8
                    : (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT ? 4
                                                                           : integerBitsOf(info.format) / 8);
    // With 16-bit stereo, 192000 bytes / (2 * 2) gives 48000 promised frames, against 99964 / 4 =
    // 24991 present. The maximum keeps the result from falling below what can be read.
    return std::max<int64_t>(bytes / (sampleBytes * info.channels), info.frames);
}

}  // namespace

std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

std::string formatName(int format)
{
    return formatInfoName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_TYPEMASK) + ", " +
           formatInfoName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_SUBMASK);
}

AudioReader::AudioReader(const std::string& path)
    : path_(path)
{
    struct stat status { };
    if (stat(path.c_str(), &status) != 0)
        throw ToolError("no file " + path);
    if (S_ISDIR(status.st_mode))
        throw ToolError(path + " is a folder, not an audio file");
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!file_)
        throw ToolError(path + " is not an audio file libsndfile can read: " + sf_strerror(nullptr));
    integerBits_ = integerBitsOf(info_.format);
    // Needs the open file, because the count is taken from its log.
    headerFrames_ = framesPromisedByHeader(file_, info_);
}

AudioReader::~AudioReader()
{
    if (file_)
        sf_close(file_);
}

AudioTags AudioReader::tags() const
{
    AudioTags tags;
    // Tries every kind of text libsndfile knows and skips those missing or empty. The texts are
    // copied into strings, so the result outlives the reader.
    for (int kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind)
        if (const char* text = sf_get_string(file_, kind); text && *text)
            tags.strings.emplace_back(kind, text);
    return tags;
}

// The buffer must hold count * channels() values, while count and the result are in frames. The
// float path fills it directly; the integer path goes through integers_, which is kept between
// calls to save allocations.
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
        throw ToolError("cannot read " + path_ + ": " + sf_strerror(file_));
    return got;
}

// Lets a caller go through the file twice. sf_seek returns the new position, or -1 when the input
// cannot seek, so anything but 0 is a failure.
void AudioReader::rewind()
{
    if (sf_seek(file_, 0, SEEK_SET) != 0)
        throw ToolError("cannot read " + path_ + " a second time: " + sf_strerror(file_));
}

AudioWriter::AudioWriter(PendingFile& file, int format, int channels, int sampleRate)
    : destination_(file.destination())
    , channels_(channels)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    // Asked before opening, so that the message can name the channel count, format and rate that
    // were refused.
    if (!sf_format_check(&info))
        throw ToolError("cannot write " + destination_ + ": libsndfile cannot write " + std::to_string(channels) +
                        "-channel " + formatName(format) + " at " + std::to_string(sampleRate) + " Hz");
    // With SF_FALSE the descriptor outlives sf_close and remains the PendingFile's to handle.
    file_ = sf_open_fd(file.fd(), SFM_WRITE, &info, SF_FALSE);
    if (!file_)
        throw ToolError("cannot write " + destination_ + ": " + sf_strerror(nullptr));
    integerBits_ = integerBitsOf(format);
    const int sub = format & SF_FORMAT_SUBMASK;
    // Integer formats are clipped and counted in write(), and float and double keep values beyond
    // full scale. Only the rest rely on libsndfile's clipping, which clippedSamples() does not
    // see.
    if (!integerBits_ && sub != SF_FORMAT_FLOAT && sub != SF_FORMAT_DOUBLE)
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // companded and lossy formats
}

// Closes the handle on paths that never got to close(); an error at this point goes unreported.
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
    // The conversion loop counts values but libsndfile counts frames: 512 stereo frames are 1024
    // values, and 512 is what the calls below take and return.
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
            // Each draw scales to 0..1, and their difference lies between -1 and 1 step: 0.5 and
            // 0.25 differ by a quarter step. The noise goes in before rounding and the range test,
            // so it can push a sample near full scale over the limit and have it counted as
            // clipped. Float output gets no dither.
            if (dither_)  // two uniform values in -0.5..0.5 steps: triangular in -1..1
                v += static_cast<double>((*dither_)()) * 0x1p-32 - static_cast<double>((*dither_)()) * 0x1p-32;
            v = std::nearbyint(v);
            // At 24 bits -1.0 gives exactly low, -8388608, and passes, while 1.0 gives 8388608 and
            // is clipped to 8388607. NaN becomes 0 without being counted.
            if (!(v >= low)) {  // NaN lands here too
                clipped_ += !std::isnan(v);
                v = std::isnan(v) ? 0 : low;
            } else if (v > high) {
                ++clipped_;
                v = high;
            }
            // Moves the value to the top of the 32 bits: at 24 bits the factor is 256, and 8388607
            // * 256 = 2147483392 still fits.
            integers_[static_cast<size_t>(i)] =
                static_cast<int32_t>(static_cast<int64_t>(v) * (int64_t{1} << (32 - integerBits_)));
        }
        written = sf_writef_int(file_, integers_.data(), frames);
    } else {
        written = sf_writef_float(file_, samples, frames);
    }
    // A short write, as on a full disk, counts as a failure and is not retried.
    if (written != frames)
        throw ToolError("cannot write " + destination_ + ": " + sf_strerror(file_));
}

// Reports errors that show only when the file is finished, which the destructor would swallow.
// Clearing file_ first prevents a second sf_close if this throws.
void AudioWriter::close()
{
    SNDFILE* file = file_;
    file_ = nullptr;
    const int error = sf_close(file);
    if (error != 0)
        throw ToolError("cannot write " + destination_ + ": " + sf_error_number(error));
}

void writeMonoFile(const std::string& path, int format, int sampleRate, const std::vector<float>& samples)
{
    PendingFile file(path);
    {
        // With one channel the number of samples is also the number of frames.
        AudioWriter writer(file, format, 1, sampleRate);
        writer.write(samples.data(), static_cast<int64_t>(samples.size()));
        writer.close();
    }
    file.commit();
}

// Takes the bare word without a dot. The result holds only container bits, ready to be combined
// with a sample format.
int containerForName(const std::string& word)
{
    std::string lower = word;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "wav")
        return SF_FORMAT_WAV;
    if (lower == "aif" || lower == "aiff")
        return SF_FORMAT_AIFF;
    if (lower == "caf")
        return SF_FORMAT_CAF;
    if (lower == "flac")
        return SF_FORMAT_FLAC;
    if (lower == "ogg")
        return SF_FORMAT_OGG;
    return 0;
}

namespace {

int usualSampleFormat(int container)
{
    switch (container) {
    case SF_FORMAT_FLAC:
        return SF_FORMAT_PCM_24;
    case SF_FORMAT_OGG:
        return SF_FORMAT_VORBIS;
    default:
        return SF_FORMAT_FLOAT;
    }
}

// Asks libsndfile about the combination without creating a file.
bool canWrite(int format, int channels, int sampleRate)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) != 0;
}

}  // namespace

int formatForContainer(int container, int inputFormat, int channels, int sampleRate, const std::string& what)
{
    // The mask leaves the input's container and byte order behind. A 16-bit WAV going to FLAC
    // stays 16-bit, while a float WAV falls through to 24-bit, since FLAC has no float samples.
    const int kept = container | (inputFormat & SF_FORMAT_SUBMASK);
    if (canWrite(kept, channels, sampleRate))
        return kept;
    const int usual = container | usualSampleFormat(container);
    // The usual format can be refused too, for example because of the channel count or rate, so it
    // is tested as well.
    if (canWrite(usual, channels, sampleRate))
        return usual;
    throw UsageError(what + ": this libsndfile cannot write " + std::to_string(channels) + "-channel " +
                     formatInfoName(SFC_GET_FORMAT_INFO, container) + " at " + std::to_string(sampleRate) + " Hz");
}

int formatForFileName(const std::string& path, const std::string& subtype)
{
    const int major = containerForName(lowerExtension(path));
    if (!major)
        throw UsageError("cannot tell the format from the name " + path + ": use .wav, .flac, .aiff, .caf or .ogg");
    // An empty subtype keeps this default.
    int sub = usualSampleFormat(major);
    if (subtype == "float")
        sub = SF_FORMAT_FLOAT;
    else if (subtype == "pcm16")
        sub = SF_FORMAT_PCM_16;
    else if (subtype == "pcm24")
        sub = SF_FORMAT_PCM_24;
    else if (!subtype.empty())
        throw UsageError("unknown sample format '" + subtype + "': use float, pcm16 or pcm24");
    // Unlike formatForContainer, this does not ask libsndfile: Ogg with pcm16 is returned as asked
    // and refused when an AudioWriter is made with it.
    return major | sub;
}

}  // namespace shelvix_host
