// `render`: an audio file through the plug-in, one instance per channel as
// a DAW runs a mono effect on a multichannel track, streamed block by block
// into the format OUT's name asks for.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "tools/shelvix-host/audio_io/audio_file.h"
#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/plugin/loaded_bundle.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/commands/progress_bar.h"
#include "tools/shelvix-host/plugin/renderer.h"
#include "tools/shelvix-host/values/text_list.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// The channels to filter, 0-based: all of them, or the one --channel picks.
std::vector<int> pickChannels(const RenderOptions& options, const AudioReader& input)
{
    const int channels = input.channels();
    if (options.channel == 0) {
        std::vector<int> all;
        for (int c = 0; c < channels; ++c)
            all.push_back(c);
        return all;
    }
    // --channel counts from 1, with 0 meaning all: on a stereo file 2 gives {1}, and 3 is refused.
    if (options.channel > channels)
        throw UsageError("--channel " + std::to_string(options.channel) + ": " + options.input + " has " +
                         std::to_string(channels) + (channels == 1 ? " channel" : " channels"));
    return {options.channel - 1};
}

// OUT must not be IN under another name (a link, ./, another path): the
// render would read what it is replacing.
void refuseToOverwriteTheInput(const RenderOptions& options)
{
    // stat() follows symbolic links, and a device and inode pair identifies a file whatever path
    // led to it. If OUT does not exist yet, its stat() fails and the render may go on.
    struct stat in {
    }, out{};
    if (stat(options.input.c_str(), &in) == 0 && stat(options.output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino)
        throw UsageError("OUT " + options.output + " is the input file " + options.input +
                         ": write the result to a new file");
}

// Returns the libsndfile format word for OUT. --format wins over OUT's extension, and `channels`
// is the number of channels written, which --channel can make smaller than the input's.
int outputFormat(const RenderOptions& options, const AudioReader& input, int channels)
{
    const std::string word = options.format.empty() ? lowerExtension(options.output) : options.format;
    if (word.empty())
        return input.format();  // no extension: the input's own format
    const int container = containerForName(word);
    if (!container)
        throw UsageError((options.format.empty() ? "OUT " + options.output + ": cannot write ." + word + " files"
                                                 : "--format " + options.format + ": unknown format") +
                         "; use wav, flac, aiff, caf or ogg" + (options.format.empty() ? " (or --format)" : ""));
    const std::string what = options.format.empty() ? "OUT " + options.output : "--format " + options.format;
    // With the same container and channel count the input's format word is kept whole, encoding
    // included. One channel picked from a stereo WAV goes through formatForContainer() even when
    // OUT is a WAV too.
    if ((input.format() & SF_FORMAT_TYPEMASK) == container && channels == input.channels())
        return input.format();
    return formatForContainer(container, input.format(), channels, input.sampleRate(), what);
}

// The place of the first bad sample means something only while count is above 0. firstChannel is
// the 0-based channel in the input, not a position in the list of picked channels.
struct NonFinite {
    int64_t count = 0;
    int64_t firstFrame = -1;
    int firstChannel = 0;
};

// Counts the NaN and infinite samples of the channels to filter, in a pass
// before anything is written; integer files hold none.
NonFinite findNonFinite(AudioReader& input, const std::vector<int>& channels)
{
    constexpr int64_t block = 65536;
    NonFinite found;
    const int all = input.channels();
    std::vector<float> frames(static_cast<size_t>(block) * static_cast<size_t>(all));
    int64_t position = 0;
    // Frames are the outer loop and channels the inner one, so the first hit is the earliest in
    // time. count++ runs for bad samples alone, because && stops at a finite one, and its old
    // value of 0 marks the hit whose place is kept.
    for (int64_t got; (got = input.read(frames.data(), block)) > 0; position += got)
        for (int64_t i = 0; i < got; ++i)
            for (int c : channels)
                if (!std::isfinite(frames[static_cast<size_t>(i * all + c)]) && found.count++ == 0) {
                    found.firstFrame = position + i;
                    found.firstChannel = c;
                }
    // The render reads from this same reader; without the rewind its loop would start at the end
    // of the input and get no frames.
    input.rewind();
    return found;
}

// Takes a 0-based frame and channel but prints the channel from 1: frame 66150 on channel 1 of a
// stereo file at 44100 Hz reads "at 1.500 s (sample 66150 of channel 2)". A mono file gets no
// channel.
std::string whereText(int64_t frame, int channel, int channels, int sampleRate)
{
    return "at " + formatFixed(static_cast<double>(frame) / sampleRate, 3) + " s (sample " + std::to_string(frame) +
           (channels > 1 ? " of channel " + std::to_string(channel + 1) : "") + ")";
}

// Lists what the command line asked for, fixed values before automated ones. Parameters left at
// their defaults are not mentioned, unless nothing was asked for at all.
std::string settingsText(const std::vector<ParameterValue>& fixed, const std::vector<AutomationLane>& lanes)
{
    std::string text;
    for (const ParameterValue& v : fixed)
        appendItem(text, v.parameter->title + " " + valueWithUnit(*v.parameter, v.plain));
    for (const AutomationLane& lane : lanes)
        appendItem(text, lane.parameter->title + " automated");
    return text.empty() ? "defaults" : text;
}

// Lets a parameter be driven one way only: by --set or by a single --automate. The result holds
// pointers to descriptions owned by `parameters`, which must therefore outlive it.
RenderSettings settingsFrom(const RenderOptions& options, const ParameterSet& parameters, double sampleRate)
{
    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.maxBlock = options.block;
    settings.fixed = parameters.parseAssignments(options.settings, "--set");
    for (const std::string& text : options.automations) {
        // Parameters are compared by address, which works because the fixed values and the lanes
        // are both parsed against the same ParameterSet. A lane joins the list after both checks,
        // so it is not compared with itself.
        AutomationLane lane = parseAutomation(text, parameters, settings.sampleRate, options.rampStep);
        for (const ParameterValue& v : settings.fixed)
            if (v.parameter == lane.parameter)
                throw UsageError(lane.parameter->title + " is both set and automated");
        for (const AutomationLane& other : settings.lanes)
            if (other.parameter == lane.parameter)
                throw UsageError("--automate " + lane.parameter->title + " is given twice");
        settings.lanes.push_back(std::move(lane));
    }
    return settings;
}

// One plug-in instance for one channel.
struct ChannelPath {
    // Declared before the renderer, which is built on a reference to it: members are destroyed in
    // reverse order, so the renderer goes first.
    std::unique_ptr<host::PluginInstance> instance;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

// Settles everything that can be refused up front (the paths, channel, format, settings and
// non-finite input) before it opens the output. Then it renders block by block, commits the file,
// and prints warnings and a summary.
int runRender(const RenderOptions& options)
{
    const LoadedBundle bundle(options.bundle);
    AudioReader input(options.input);
    refuseToOverwriteTheInput(options);
    const std::vector<int> channels = pickChannels(options, input);
    const int outChannels = static_cast<int>(channels.size());
    const int format = outputFormat(options, input, outChannels);

    std::vector<ChannelPath> paths(channels.size());
    for (ChannelPath& path : paths)
        path.instance = bundle.createInstance();
    // The first instance's controller describes the parameters for all the instances, which come
    // from the same bundle.
    const ParameterSet parameters(paths.front().instance->controller);
    const RenderSettings settings = settingsFrom(options, parameters, input.sampleRate());
    const std::string description = settingsText(settings.fixed, settings.lanes);

    // Scans the whole input before OUT is begun, so a refusal leaves nothing half written. The
    // counts are kept for the warning at the end.
    const NonFinite bad = findNonFinite(input, channels);
    if (bad.count > 0 && !options.zeroNonFinite)
        throw ToolError(options.input + " holds " + std::to_string(bad.count) + " non-finite sample" +
                        (bad.count == 1 ? "" : "s") + " (NaN or infinity), the first " +
                        whereText(bad.firstFrame, bad.firstChannel, input.channels(), input.sampleRate()) +
                        "; --zero-non-finite renders them as 0");

    PendingFile file(options.output);
    AudioWriter output(file, format, outChannels, input.sampleRate());
    output.setTags(input.tags());
    if (options.dither)
        output.enableDither(1);
    // The clock starts after loading and scanning, so the time in the summary covers preparing the
    // renderers, the stream and the commit.
    const auto start = std::chrono::steady_clock::now();
    for (ChannelPath& path : paths)  // the same normalized values for every instance
        path.renderer = std::make_unique<Renderer>(*path.instance, settings);

    ProgressBar progress(input.frames(), "rendering");
    const size_t block = static_cast<size_t>(options.block);
    const int inChannels = input.channels();
    // Holds interleaved frames of every input channel, while `one` carries a single channel and
    // `out` interleaves just the picked ones. All are sized for a full block; a shorter last block
    // uses their front.
    std::vector<float> frames(block * static_cast<size_t>(inChannels));
    std::vector<float> one(block), out(block * channels.size());
    float peakIn = 0, peakOut = 0;
    int64_t position = 0;
    for (int64_t got; (got = input.read(frames.data(), options.block)) > 0; position += got) {
        for (size_t k = 0; k < channels.size(); ++k) {
            for (int64_t i = 0; i < got; ++i) {
                // Interleaved index: frame 2 of channel 1 in a stereo file is 2 * 2 + 1 = 5.
                float& x = frames[static_cast<size_t>(i * inChannels + channels[k])];
                if (!std::isfinite(x))
                    x = 0;  // only with --zero-non-finite: counted above
                one[static_cast<size_t>(i)] = x;
                peakIn = std::max(peakIn, std::fabs(x));
            }
            // Works in place, so peakIn has to be gathered before this call, and the loop below
            // reads the plug-in's output from the same buffer.
            paths[k].renderer->process(one.data(), one.data(), got);
            for (int64_t i = 0; i < got; ++i) {
                const float y = one[static_cast<size_t>(i)];
                // A NaN or infinity from the plug-in ends the render here, before commit() is
                // reached. The position is given in the input's frames and channel numbers.
                if (!std::isfinite(y))
                    throw ToolError("the plug-in's output is not finite " +
                                    whereText(position + i, channels[k], inChannels, input.sampleRate()) + "; " +
                                    options.output + " was not written");
                peakOut = std::max(peakOut, std::fabs(y));
                // Indexed by k, the place in the picked list, not by the input's channel number:
                // with --channel 2 the single channel lands in column 0.
                out[static_cast<size_t>(i) * channels.size() + k] = y;
            }
        }
        output.write(out.data(), got);
        progress.update(position + got);
    }
    // The writer is closed before the commit, so that it has finished with the file by then. Its
    // clipped sample count is still read afterwards.
    output.close();
    file.commit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Reached with a count above 0 only under --zero-non-finite, since the check before the render
    // throws otherwise.
    if (bad.count > 0)
        std::fprintf(stderr, "shelvix-host: warning: replaced %lld non-finite samples of %s by 0, the first %s\n",
                     static_cast<long long>(bad.count), options.input.c_str(),
                     whereText(bad.firstFrame, bad.firstChannel, inChannels, input.sampleRate()).c_str());
    // `position` has grown to the number of frames actually read, so a smaller value than the
    // header's means the data ended early. What could be read has been rendered and kept.
    if (position < input.headerFrames())
        std::fprintf(stderr,
                     "shelvix-host: warning: %s is cut short: its header promises %lld frames, %lld could be read; "
                     "%s holds those\n",
                     options.input.c_str(), static_cast<long long>(input.headerFrames()),
                     static_cast<long long>(position), options.output.c_str());
    if (output.clippedSamples() > 0)
        std::fprintf(stderr,
                     "shelvix-host: warning: %lld samples clipped at full scale of the integer format; a float WAV "
                     "keeps them\n",
                     static_cast<long long>(output.clippedSamples()));
    if (!options.quiet) {
        // Full scale 1.0 gives 0 dBFS and 0.5 gives about -6.0. A peak of 0 has no finite
        // logarithm, hence the word instead.
        auto dbfs = [](float peak) { return peak > 0 ? formatFixed(20 * std::log10(peak), 1) + " dBFS" : "silent"; };
        // The c_str() pointers into temporary strings stay valid because temporaries live until
        // the whole printf expression ends.
        std::printf("%s: %lld samples%s at %d Hz (%s%s), %s; peak %s in, %s out; %.2f s\n", options.output.c_str(),
                    static_cast<long long>(position),
                    outChannels > 1 ? (" x " + std::to_string(outChannels) + " channels").c_str() : "",
                    input.sampleRate(), formatName(format).c_str(),
                    options.dither && output.isInteger() ? ", dithered" : "", description.c_str(), dbfs(peakIn).c_str(),
                    dbfs(peakOut).c_str(), seconds);
    }
    return 0;
}

}  // namespace shelvix_host
