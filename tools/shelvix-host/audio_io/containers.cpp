/*
 * Maps the words users type to libsndfile major formats and answers what such a format can do. A
 * name is lowercased, looked up among the fixed aliases and then in libsndfile's own list. The
 * predicates mask off the bits they don't need, so they take a bare container or a full format
 * alike.
 */
#include "tools/shelvix-host/audio_io/containers.h"

#include <cctype>
#include <sndfile.h>

namespace shelvix_host {
namespace {

std::string lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 127 can be; hence the
    // cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Names libsndfile's table lacks, or gives to more than one container
// (NIST Sphere also says "wav").
struct Alias {
    const char* word;
    int container;
};
constexpr Alias kAliases[] = {
    {"wav", SF_FORMAT_WAV}, {"aif", SF_FORMAT_AIFF},  {"aiff", SF_FORMAT_AIFF},   {"ogg", SF_FORMAT_OGG},
    {"oga", SF_FORMAT_OGG}, {"snd", SF_FORMAT_AU},    {"mp3", SF_FORMAT_MPEG},    {"mat", SF_FORMAT_MAT5},
    {"svx", SF_FORMAT_SVX}, {"nist", SF_FORMAT_NIST}, {"ircam", SF_FORMAT_IRCAM},
};

// Bytes a sample takes in a RIFF WAVE at most; compressed encodings take
// less than one byte.
int64_t bytesPerSample(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 1;
    }
}

}  // namespace

int containerForName(const std::string& word)
{
    const std::string name = lower(word);
    if (name.empty())
        return 0;
    // The aliases go first, so "wav" means WAV whatever libsndfile's list gives that extension to.
    for (const Alias& alias : kAliases)
        if (name == alias.word)
            return alias.container;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // The field carries the index in and the major format out.
        info.format = i;
        // This command returns 0 on success, unlike those that return SF_TRUE.
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension &&
            name == info.extension)
            return info.format;
    }
    return 0;
}

std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/take" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return lower(path.substr(dot + 1));
}

std::string knownContainersText()
{
    return "wav, rf64, w64, flac, aiff, caf, ogg, au, mp3 or another container libsndfile writes";
}

bool isRiffWave(int container)
{
    container &= SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX;
}

bool streamsIntoPipe(int container)
{
    switch (container & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_AU:
    case SF_FORMAT_RAW:
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_MPEG:
        return true;
    default:
        return false;
    }
}

bool mayPassRiffLimit(int format, int channels, int64_t frames)
{
    // A megabyte left for the header and the chunks around the samples.
    constexpr int64_t kRoom = (int64_t{1} << 32) - (int64_t{1} << 20);
    // Dividing the room keeps a huge frame count from overflowing a product. For 16-bit stereo,
    // 4293918720 / 4 allows 1073479680 frames. `channels` must be at least 1.
    return frames < 0 || frames > kRoom / (bytesPerSample(format) * channels);
}

}  // namespace shelvix_host
