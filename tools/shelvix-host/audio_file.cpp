/*
 * Reads one channel of an audio file as floats and writes mono files, both through libsndfile.
 * Reader and writer choose their path by integerBits_: integer formats pass through left-aligned
 * 32-bit integers, the others through libsndfile's floats. A writer works on the descriptor of a
 * PendingFile, so the order is construct, write, close and then the PendingFile's commit, as in
 * writeMonoFile.
 */
#include "tools/shelvix-host/audio_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sys/stat.h>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// Bits of an integer sample format, or 0 for the others (float, companded, lossy).
int integerBitsOf(int format)
{
    // The mask removes the container and byte-order bits, so 16-bit PCM gives 16 in WAV and AIFF
    // alike.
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
    if (sf_command(nullptr, command, &info, sizeof info) != 0 || !info.name)
        return "format " + std::to_string(format);
    return info.name;
}

std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot in a folder name does not count: "v1.2/take" gives "", while "take.old.WAV" gives
    // "wav".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

std::string formatName(int format)
{
    // The lookup knows containers and sample formats separately, not combined, hence two calls.
    return formatInfoName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_TYPEMASK) + ", " +
           formatInfoName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_SUBMASK);
}

AudioReader::AudioReader(const std::string& path) : path_(path)
{
    struct stat status {};
    // These two tests come first to give a plainer message than libsndfile would.
    if (stat(path.c_str(), &status) != 0)
        throw ToolError("no file " + path);
    if (S_ISDIR(status.st_mode))
        throw ToolError(path + " is a folder, not an audio file");
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!file_)
        throw ToolError(path + " is not an audio file libsndfile can read: " + sf_strerror(nullptr));
    integerBits_ = integerBitsOf(info_.format);
}

AudioReader::~AudioReader()
{
    if (file_)
        sf_close(file_);
}

// Reads whole frames and picks one channel out of them, so samples needs room for count values and
// channel must be below channels(). Every call moves the file on for all channels: asking again
// with another channel gives later frames, not the same ones.
int64_t AudioReader::read(int channel, float* samples, int64_t count)
{
    const size_t values = static_cast<size_t>(count) * static_cast<size_t>(info_.channels);
    sf_count_t got = 0;
    if (integerBits_) {
        // Left-aligned 32-bit integers, scaled by a power of two: exact.
        integers_.resize(values);
        got = sf_readf_int(file_, integers_.data(), count);
        // In a stereo file, frame 3 of channel 1 is value 3 * 2 + 1 = 7. A 16-bit 16384 arrives as
        // 2^30 and becomes 0.5.
        for (sf_count_t i = 0; i < got; ++i)
            samples[i] = static_cast<float>(integers_[static_cast<size_t>(i * info_.channels + channel)]) * 0x1p-31f;
    } else {
        floats_.resize(values);
        got = sf_readf_float(file_, floats_.data(), count);
        for (sf_count_t i = 0; i < got; ++i)
            samples[i] = floats_[static_cast<size_t>(i * info_.channels + channel)];
    }
    // Zero frames can mean the end or a failure, and only the error state tells them apart. A
    // short read is returned as it is.
    if (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR)
        throw ToolError("cannot read " + path_ + ": " + sf_strerror(file_));
    return got;
}

AudioWriter::AudioWriter(PendingFile& file, int format, int sampleRate) : destination_(file.destination())
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = format;
    if (!sf_format_check(&info))
        throw ToolError("cannot write " + destination_ + ": libsndfile cannot write mono " + formatName(format) +
                        " at " + std::to_string(sampleRate) + " Hz");
    // SF_FALSE keeps sf_close from closing the descriptor, which stays with the PendingFile.
    file_ = sf_open_fd(file.fd(), SFM_WRITE, &info, SF_FALSE);
    if (!file_)
        throw ToolError("cannot write " + destination_ + ": " + sf_strerror(nullptr));
    integerBits_ = integerBitsOf(format);
    // Float and double can hold values beyond full scale, so they need no clipping. What
    // libsndfile clips for the other formats is not counted in clippedSamples().
    const int sub = format & SF_FORMAT_SUBMASK;
    if (!integerBits_ && sub != SF_FORMAT_FLOAT && sub != SF_FORMAT_DOUBLE)
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // companded and lossy formats
}

// file_ is still set here when close() was not reached, for example after write() threw. The
// result of sf_close is dropped, as a destructor must not throw.
AudioWriter::~AudioWriter()
{
    if (file_)
        sf_close(file_);
}

void AudioWriter::write(const float* samples, int64_t count)
{
    sf_count_t written = 0;
    if (integerBits_) {
        // Rounded to the format's resolution here, so that libsndfile only
        // drops zero bits; full scale is 2^(bits-1).
        const double scale = std::ldexp(1.0, integerBits_ - 1);
        // For 16 bits the range is -32768..32767, so a sample of 1.0 scales to 32768, is counted
        // as clipped and becomes 32767.
        const double low = -scale, high = scale - 1;
        integers_.resize(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            double v = std::nearbyint(static_cast<double>(samples[i]) * scale);
            // The negated comparison is what catches NaN, which is written as silence and not
            // counted as clipped.
            if (!(v >= low)) {  // NaN lands here too
                clipped_ += !std::isnan(v);
                v = std::isnan(v) ? 0 : low;
            } else if (v > high) {
                ++clipped_;
                v = high;
            }
            // Multiplies rather than shifts because v may be negative. At 16 bits the factor is
            // 65536, and -32768 * 65536 is just the lowest int32_t.
            integers_[static_cast<size_t>(i)] =
                static_cast<int32_t>(static_cast<int64_t>(v) * (int64_t{1} << (32 - integerBits_)));
        }
        written = sf_writef_int(file_, integers_.data(), count);
    } else {
        written = sf_writef_float(file_, samples, count);
    }
    if (written != count)
        throw ToolError("cannot write " + destination_ + ": " + sf_strerror(file_));
}

// file_ is cleared first, so the destructor does not close the handle again when this throws. The
// handle is gone after sf_close, so the message comes from the error number.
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
        AudioWriter writer(file, format, sampleRate);
        writer.write(samples.data(), static_cast<int64_t>(samples.size()));
        writer.close();
    }
    // Reached only if writing and closing both succeeded, since each throws on failure.
    file.commit();
}

int formatForFileName(const std::string& path, const std::string& subtype)
{
    const std::string extension = lowerExtension(path);
    int major = 0, sub = SF_FORMAT_FLOAT;
    if (extension == "wav")
        major = SF_FORMAT_WAV;
    else if (extension == "aif" || extension == "aiff")
        major = SF_FORMAT_AIFF;
    else if (extension == "caf")
        major = SF_FORMAT_CAF;
    else if (extension == "flac")
        major = SF_FORMAT_FLAC, sub = SF_FORMAT_PCM_24;
    else if (extension == "ogg")
        major = SF_FORMAT_OGG, sub = SF_FORMAT_VORBIS;
    else
        throw UsageError("cannot tell the format from the name " + path + ": use .wav, .flac, .aiff, .caf or .ogg");
    // The combination is not checked here: one that libsndfile refuses, such as FLAC with float,
    // fails in AudioWriter's constructor.
    if (subtype == "float")
        sub = SF_FORMAT_FLOAT;
    else if (subtype == "pcm16")
        sub = SF_FORMAT_PCM_16;
    else if (subtype == "pcm24")
        sub = SF_FORMAT_PCM_24;
    else if (!subtype.empty())
        throw UsageError("unknown sample format '" + subtype + "': use float, pcm16 or pcm24");
    return major | sub;
}

}  // namespace shelvix_host
