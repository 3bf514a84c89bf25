/*
 * Picks the subtype an output is written in and words the advice for samples that clipped. Its
 * decisions rest on canWrite, which opens a throwaway file in memory, so the answer is what this
 * libsndfile really accepts for the container, channel count and rate. chooseEncoding asks it
 * about candidates in order of preference and takes the first that passes; clippingAdvice asks it
 * which containers take float samples.
 */
#include "tools/shelvix-host/audio_io/output_encoding.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>
#include <vector>

#include "tools/shelvix-host/audio_io/audio_file.h"
#include "tools/shelvix-host/audio_io/containers.h"
#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/text_list.h"

namespace shelvix_host {
namespace {

// A file in memory that grows as libsndfile writes and seeks.
struct MemoryFile {
    std::vector<char> bytes;
    sf_count_t position = 0;
};

// The callbacks get the MemoryFile as `user`, so it must outlive the SNDFILE opened on it.
SF_VIRTUAL_IO memoryIo()
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        MemoryFile& f = *static_cast<MemoryFile*>(user);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.position : sf_count_t(f.bytes.size());
        // A seek before the start stops at 0; one past the end is kept, and the file grows when
        // something is written there.
        f.position = std::max<sf_count_t>(0, base + offset);
        return f.position;
    };
    io.read = [](void* to, sf_count_t count, void* user) {
        MemoryFile& f = *static_cast<MemoryFile*>(user);
        // At or past the end this comes to 0 rather than a negative count.
        const sf_count_t n =
            std::max<sf_count_t>(0, std::min<sf_count_t>(count, sf_count_t(f.bytes.size()) - f.position));
        std::memcpy(to, f.bytes.data() + f.position, static_cast<size_t>(n));
        f.position += n;
        return n;
    };
    io.write = [](const void* from, sf_count_t count, void* user) {
        MemoryFile& f = *static_cast<MemoryFile*>(user);
        // Just a write that reaches past the end grows the file, and resize fills a gap left by a
        // seek with zeros. Rewriting a header at the start leaves the length alone.
        if (f.bytes.size() < static_cast<size_t>(f.position + count))
            f.bytes.resize(static_cast<size_t>(f.position + count));
        std::memcpy(f.bytes.data() + f.position, from, static_cast<size_t>(count));
        f.position += count;
        return count;
    };
    io.tell = [](void* user) { return static_cast<MemoryFile*>(user)->position; };
    return io;
}

struct SampleFormatName {
    const char* word;
    int subtype;
};

constexpr SampleFormatName kSampleFormats[] = {{"pcm16", SF_FORMAT_PCM_16},
                                               {"pcm24", SF_FORMAT_PCM_24},
                                               {"pcm32", SF_FORMAT_PCM_32},
                                               {"float", SF_FORMAT_FLOAT},
                                               {"double", SF_FORMAT_DOUBLE}};

std::string subtypeName(int format)
{
    // Takes what follows the first ", " of the format's name, the counterpart of containerName.
    const std::string name = formatName(format);
    return name.substr(name.find(", ") + 2);
}

// The subtypes to try in turn for a source in `subtype`, nearest first:
// integers of as many bits or more, then float, then fewer bits; float
// and lossy sources float first, then as many bits as a container holds.
std::vector<int> nearestSubtypes(int subtype)
{
    // A result of 0 is treated as a source without integer samples, so float comes first.
    const int bits = integerBitsOf(subtype);
    if (bits == 0)
        return {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16};
    std::vector<int> order;
    if (bits == 8)
        order = {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8};
    // The integers go upwards here and downwards after the floats. A 24-bit source gives 24, 32,
    // float, double, 16; a 16-bit one gives 16, 24, 32, float, double.
    for (const auto& [integerBits, pcm] :
         {std::pair{16, SF_FORMAT_PCM_16}, {24, SF_FORMAT_PCM_24}, {32, SF_FORMAT_PCM_32}})
        if (integerBits >= bits)
            order.push_back(pcm);
    order.insert(order.end(), {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE});
    for (const auto& [integerBits, pcm] : {std::pair{24, SF_FORMAT_PCM_24}, {16, SF_FORMAT_PCM_16}})
        if (integerBits < bits)
            order.push_back(pcm);
    return order;
}

// The encodings of containers that hold nothing else (Ogg, MPEG).
constexpr int kOwnEncodings[] = {SF_FORMAT_VORBIS, SF_FORMAT_OPUS, SF_FORMAT_MPEG_LAYER_III};

}  // namespace

std::string containerName(int format)
{
    const std::string name = formatName(format);
    // A name without a comma comes back whole, since find then returns npos.
    return name.substr(0, name.find(','));
}

bool canWrite(int format, int channels, int sampleRate)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    // The cheap check weeds out most bad combinations before a file is opened.
    if (!sf_format_check(&info))
        return false;
    MemoryFile memory;
    SF_VIRTUAL_IO io = memoryIo();
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        return false;
    // Closing may still write through the callbacks, so it has to happen while `memory` exists.
    sf_close(file);
    return true;
}

int sampleFormatOfName(const std::string& word)
{
    std::vector<std::string> words;
    for (const SampleFormatName& name : kSampleFormats) {
        if (word == name.word)
            return name.subtype;
        // The words passed over are gathered for the message; by the time of the throw the list
        // holds the whole table.
        words.push_back(name.word);
    }
    throw UsageError("unknown sample format '" + word + "': use " + listWithOr(words));
}

OutputEncoding chooseEncoding(int container, int inputFormat, int channels, int sampleRate,
                              const std::string& sampleFormat, const std::string& what)
{
    if (!sampleFormat.empty()) {
        // An explicit request is met exactly or refused, never replaced by a near match. An
        // unknown word throws here already.
        const int subtype = sampleFormatOfName(sampleFormat);
        if (canWrite(container | subtype, channels, sampleRate))
            return {container | subtype, ""};
        // Tries the other named formats so that the error can offer those this container does
        // hold.
        std::vector<std::string> held;
        for (const SampleFormatName& name : kSampleFormats)
            if (canWrite(container | name.subtype, channels, sampleRate))
                held.push_back(name.word);
        throw UsageError("--sample-format " + sampleFormat + ": " + containerName(container) + " cannot hold it" +
                         (held.empty() ? ", only an encoding of its own" : "; use " + listWithOr(held)));
    }
    const int source = inputFormat & SF_FORMAT_SUBMASK;
    // Keeping the input's own subtype changes nothing the user would notice, so there is no note.
    if (canWrite(container | source, channels, sampleRate))
        return {container | source, ""};
    // The first subtype that passes wins. A float source going into a container that refuses float
    // and double but takes 24 bits gets PCM 24, with a note saying so.
    for (int subtype : nearestSubtypes(source))
        if (canWrite(container | subtype, channels, sampleRate))
            return {container | subtype, containerName(container) + " cannot hold " + subtypeName(inputFormat) +
                                             ": writing " + subtypeName(subtype) + " (--sample-format picks another)"};
    for (int subtype : kOwnEncodings)  // a lossy container: its encoding goes without saying
        if (canWrite(container | subtype, channels, sampleRate))
            return {container | subtype, ""};
    // Reached when no subtype passed at all, which may be due to the channel count or the rate as
    // much as the container.
    throw UsageError(what + ": this libsndfile cannot write " + std::to_string(channels) + "-channel " +
                     containerName(container) + " at " + std::to_string(sampleRate) + " Hz");
}

std::string clippingAdvice(int format, int channels, int sampleRate, bool seekable)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    // A seekable output can be in any container; a pipe needs a WAV or one that streams.
    const bool fits = seekable || isRiffWave(container) || streamsIntoPipe(container);
    if (fits && canWrite(container | SF_FORMAT_FLOAT, channels, sampleRate))
        return "--sample-format float keeps them";
    // Into a pipe only WAV and the containers libsndfile streams go.
    std::vector<std::string> others;
    const std::pair<const char*, int> floatContainers[] = {{"wav", SF_FORMAT_WAV},
                                                           {"aiff", SF_FORMAT_AIFF},
                                                           {"caf", SF_FORMAT_CAF},
                                                           {"au", SF_FORMAT_AU}};
    // AU is offered for pipes alone. A seekable output can be pointed to wav, aiff or caf, a pipe
    // to wav or au, each if it takes float at this channel count and rate.
    for (const auto& [word, major] : floatContainers)
        if ((seekable ? major != SF_FORMAT_AU : isRiffWave(major) || streamsIntoPipe(major)) &&
            canWrite(major | SF_FORMAT_FLOAT, channels, sampleRate))
            others.push_back(seekable ? std::string(".") + word : word);
    // An empty text tells the caller there is no advice to give.
    if (others.empty())
        return "";
    return containerName(container) + " holds no float samples; " +
           (seekable ? "a " + listWithOr(others) + " OUT" : "--format " + listWithOr(others)) +
           " with --sample-format float keeps them";
}

}  // namespace shelvix_host
