// `render`: an audio file through the plug-in, read once and streamed in
// chunks into the format OUT's name asks for. A mono plug-in gets one
// instance per channel, as a DAW runs a mono effect on a multichannel
// track, each channel on a thread of its own; a multichannel one takes all
// the channels in one instance.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "tools/shelvix-host/audio_io/audio_file.h"
#include "tools/shelvix-host/audio_io/containers.h"
#include "tools/shelvix-host/audio_io/output_encoding.h"
#include "tools/shelvix-host/commands/channel_scan.h"
#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/commands/progress_bar.h"
#include "tools/shelvix-host/commands/render_notes.h"
#include "tools/shelvix-host/commands/render_pipeline.h"
#include "tools/shelvix-host/plugin/loaded_bundle.h"
#include "tools/shelvix-host/plugin/renderer.h"
#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/automation_file.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/text_list.h"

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
    if (options.channel > channels)
        throw UsageError("--channel " + std::to_string(options.channel) + ": " + input.name() + " has " +
                         std::to_string(channels) + (channels == 1 ? " channel" : " channels"));
    return {options.channel - 1};
}

// OUT must not be IN under another name (a link, ./, another path): the
// render would read what it is replacing.
void refuseToOverwriteTheInput(const RenderOptions& options)
{
    struct stat in {
    }, out{};
    if (options.input != "-" && options.output != "-" && stat(options.input.c_str(), &in) == 0 &&
        stat(options.output.c_str(), &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw UsageError("OUT " + options.output + " is the input file " + options.input +
                         ": write the result to a new file");
}

// The format to write: OUT's container (by --format, its extension, or the
// input's when it has none) with the input's encoding where it holds it.
OutputEncoding outputEncoding(const RenderOptions& options, const AudioReader& input, int channels, bool channelMap)
{
    // Standard output takes WAV unless --format names another container.
    const std::string word = !options.format.empty() ? options.format
                             : options.output == "-" ? "wav"
                                                     : lowerExtension(options.output);
    int container = input.format() & SF_FORMAT_TYPEMASK;  // no extension: the input's own
    if (!word.empty()) {
        container = containerForName(word);
        if (!container)
            throw UsageError((options.format.empty() ? "OUT " + options.output + ": cannot write ." + word + " files"
                                                     : "--format " + options.format + ": unknown format") +
                             "; use " + knownContainersText() + (options.format.empty() ? " (or --format)" : ""));
    }
    // Plain WAV writes no channel mask: a map to keep takes WAVEX.
    if (container == SF_FORMAT_WAV && channelMap)
        container = SF_FORMAT_WAVEX;
    const std::string what = options.format.empty() ? "OUT " + options.output : "--format " + options.format;
    const bool sameContainer = (input.format() & SF_FORMAT_TYPEMASK) == container;
    if (sameContainer && channels == input.channels() && options.sampleFormat.empty())
        return {input.format(), ""};  // endianness and all
    return chooseEncoding(container, input.format(), channels, input.sampleRate(), options.sampleFormat, what);
}

// A map worth keeping: one that says more than mono or left and right.
bool telling(const std::vector<int>& map)
{
    const std::vector<int> plain[] = {{SF_CHANNEL_MAP_MONO},
                                      {SF_CHANNEL_MAP_CENTER},
                                      {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT}};
    return !map.empty() && std::find(std::begin(plain), std::end(plain), map) == std::end(plain);
}

// The plug-in's filter may overflow on finite samples past about this
// magnitude (+680 dBFS), depending on the setting.
constexpr float kLargestFiltered = 1e34f;

// What the scans of one channel found.
struct ChannelFindings {
    int64_t nonFinite = 0;
    int64_t firstNonFinite = -1;  // frame
    float peakIn = 0, peakOut = 0;
    int64_t firstHuge = -1;  // frame of the first sample past kLargestFiltered
    float huge = 0;
};

// "3e+38 (+769.5 dBFS)"
std::string levelText(float sample)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(sample));
    return text + std::string(" (") + formatFixed(20 * std::log10(std::fabs(static_cast<double>(sample))), 1, true) +
           " dBFS)";
}

// The non-finite samples of all channels: how many, and the first by frame
// (then channel).
struct NonFinite {
    int64_t count = 0;
    int64_t firstFrame = -1;
    int firstChannel = 0;
};

NonFinite nonFiniteOf(const std::vector<ChannelFindings>& findings, const std::vector<int>& channels)
{
    NonFinite all;
    for (size_t k = 0; k < findings.size(); ++k) {
        all.count += findings[k].nonFinite;
        if (findings[k].nonFinite > 0 && (all.firstFrame < 0 || findings[k].firstNonFinite < all.firstFrame)) {
            all.firstFrame = findings[k].firstNonFinite;
            all.firstChannel = channels[k];
        }
    }
    return all;
}

// Frames per chunk of the stream: about a megabyte of samples in and out,
// in whole blocks, so that the plug-in sees the blocks --block asks for.
int64_t chunkFrames(int64_t block, int inChannels, int outChannels)
{
    const int64_t frames = (int64_t{1} << 18) / (inChannels + outChannels);
    return std::max<int64_t>(1, frames / block) * block;
}

// The chunks take one block of every channel at least; a block too long for
// that many channels is refused before anything is allocated, so that the
// render stays under 256 MB at any channel count and block.
constexpr int64_t kBufferBudget = int64_t{160} << 20;

void refuseBlocksPastTheBudget(int64_t block, int inChannels, int outChannels)
{
    const int64_t perFrame = bufferBytesPerFrame(inChannels, outChannels);
    if (block * perFrame <= kBufferBudget)
        return;
    const std::string channels = std::to_string(outChannels) + (outChannels == 1 ? " channel" : " channels") +
                                 (inChannels != outChannels ? " of " + std::to_string(inChannels) : "");
    throw UsageError("--block " + std::to_string(block) + " is too long for " + channels + ": it would buffer " +
                     std::to_string((block * perFrame) >> 20) + " MiB, and the limit of " +
                     std::to_string(kBufferBudget >> 20) + " MiB holds blocks of at most " +
                     std::to_string(kBufferBudget / perFrame) + " samples");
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

RenderSettings settingsFrom(const RenderOptions& options, const ParameterSet& parameters, double sampleRate)
{
    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.maxBlock = options.block;
    settings.fixed = parameters.parseAssignments(options.settings, "--set");
    AutomationLaneBuilder lanes(parameters, sampleRate, options.rampStep);
    for (const std::string& text : options.automations)
        lanes.add(text, "--automate");
    for (const std::string& file : options.automationFiles)
        readAutomationFile(file, lanes);
    settings.lanes = lanes.finish();
    for (const AutomationLane& lane : settings.lanes)
        for (const ParameterValue& v : settings.fixed)
            if (v.parameter == lane.parameter)
                throw UsageError(lane.parameter->title + " is both set and automated");
    return settings;
}

// One plug-in instance for one channel, or for all of them.
struct ChannelPath {
    std::unique_ptr<PluginSession> instance;
    std::unique_ptr<Renderer> renderer;
};

// The instances for `channels` channels: one per channel for a plug-in
// that is mono until asked, else one that takes them all; throws ToolError
// when it does not.
std::vector<ChannelPath> channelPaths(const LoadedBundle& bundle, int channels, const std::string& input)
{
    std::vector<ChannelPath> paths(1);
    paths.front().instance = bundle.createInstance();
    if (paths.front().instance->channels() == 1) {
        paths.resize(static_cast<size_t>(channels));
        for (size_t k = 1; k < paths.size(); ++k)
            paths[k].instance = bundle.createInstance();
        return paths;
    }
    if (!paths.front().instance->setChannels(channels))
        throw ToolError(bundle.pluginName() + " does not take " + std::to_string(channels) +
                        (channels == 1 ? " channel" : " channels") + " in and out, which " + input +
                        " gives it; shelvix-host info " + bundle.path() +
                        (bundle.pluginId().empty() ? "" : " --plugin " + bundle.pluginId()) +
                        " shows the layouts it takes");
    return paths;
}

}  // namespace

int runRender(const RenderOptions& options)
{
    const LoadedBundle bundle(options.bundle, options.plugin);
    AudioReader input(options.input);
    refuseToOverwriteTheInput(options);
    const std::vector<int> channels = pickChannels(options, input);
    const int outChannels = static_cast<int>(channels.size());
    refuseBlocksPastTheBudget(options.block, input.channels(), outChannels);
    AudioMetadata metadata = input.metadata();
    if (outChannels != input.channels() || !telling(metadata.channelMap))
        metadata.channelMap.clear();  // a mono file of --channel, or a map that says nothing more
    const OutputEncoding encoding = outputEncoding(options, input, outChannels, !metadata.channelMap.empty());

    std::vector<ChannelPath> paths = channelPaths(
        bundle, outChannels, options.channel ? "--channel " + std::to_string(options.channel) : input.name());
    const int groupSize = outChannels / static_cast<int>(paths.size());
    const ParameterSet parameters(*paths.front().instance);
    const RenderSettings settings = settingsFrom(options, parameters, input.sampleRate());
    const std::string description = settingsText(settings.fixed, settings.lanes);

    PendingFile file(options.output, true);
    AudioWriter output(file, encoding.format, outChannels, input.sampleRate(), input.frames());
    const int format = output.format();
    output.setTags(input.tags());
    const std::vector<std::string> leftOut = output.setMetadata(metadata);
    if (!options.quiet)
        for (const std::string& line : {encoding.note, sixtyFourBitNote(input.format(), input.name()),
                                        leftOutNote(leftOut, containerName(format))})
            if (!line.empty())
                printNote(line);
    if (options.dither)
        output.enableDither(1);
    const auto start = std::chrono::steady_clock::now();
    for (ChannelPath& path : paths)  // the same normalized values for every instance
        path.renderer = std::make_unique<Renderer>(*path.instance, settings);

    // One pass: the input is checked as it is rendered, and a refused input
    // leaves only a temporary file, which goes.
    const int inChannels = input.channels();
    std::vector<ChannelFindings> findings(channels.size());
    std::atomic<bool> refused = false;
    ProgressBar progress(std::max<int64_t>(0, input.frames()), "rendering");
    int64_t position = 0;
    RenderStages stages;
    stages.read = [&](float* into, int64_t frames) { return input.read(into, frames); };
    stages.process = [&](size_t g, float* const* rows, int64_t frames, int64_t at) {
        const size_t first = g * static_cast<size_t>(groupSize);
        std::vector<float> peaks(static_cast<size_t>(groupSize));  // of the input, per channel
        for (size_t j = 0; j < static_cast<size_t>(groupSize); ++j) {
            ChannelFindings& found = findings[first + j];
            float* samples = rows[j];
            uint32_t in = largestMagnitudeBits(samples, frames);
            if (in >= kInfinityBits) {
                for (int64_t i = 0; i < frames; ++i)
                    if (!std::isfinite(samples[i])) {
                        if (found.nonFinite++ == 0)
                            found.firstNonFinite = at + i;
                        samples[i] = 0;  // rendered so only with --zero-non-finite
                    }
                in = largestMagnitudeBits(samples, frames);
                if (!options.zeroNonFinite)
                    refused = true;
            }
            peaks[j] = floatOfBits(in);
        }
        if (refused)
            return;  // counting only, for the message
        for (size_t j = 0; j < static_cast<size_t>(groupSize); ++j) {
            ChannelFindings& found = findings[first + j];
            const float* samples = rows[j];
            found.peakIn = std::max(found.peakIn, peaks[j]);
            if (found.firstHuge < 0 && peaks[j] > kLargestFiltered) {
                const int64_t i =
                    std::find_if(samples, samples + frames, [](float x) { return std::fabs(x) > kLargestFiltered; }) -
                    samples;
                found.firstHuge = at + i;
                found.huge = samples[i];
            }
        }
        paths[g].renderer->process(rows, rows, frames);
        for (size_t j = 0; j < static_cast<size_t>(groupSize); ++j) {
            const size_t k = first + j;
            ChannelFindings& found = findings[k];
            float* samples = rows[j];
            const uint32_t out = largestMagnitudeBits(samples, frames);
            if (out >= kInfinityBits) {
                const int64_t i =
                    std::find_if(samples, samples + frames, [](float y) { return !std::isfinite(y); }) - samples;
                const std::string cause =
                    found.firstHuge >= 0 && found.firstHuge <= at + i
                        ? "; the input sample " +
                              whereText(found.firstHuge, channels[k], inChannels, input.sampleRate()) + " is " +
                              levelText(found.huge) + ", past about " + levelText(kLargestFiltered) +
                              ", where the filter's arithmetic overflows"
                        : "";
                throw ToolError("the plug-in's output is not finite " +
                                whereText(at + i, channels[k], inChannels, input.sampleRate()) + cause + "; " +
                                file.destination() + " was not written");
            }
            found.peakOut = std::max(found.peakOut, floatOfBits(out));
        }
    };
    stages.write = [&](const float* interleaved, int64_t frames) {
        if (!refused)
            output.write(interleaved, frames);
        position += frames;
        progress.update(position);
    };
    runRenderStages(inChannels, channels, groupSize, chunkFrames(options.block, inChannels, outChannels), stages);

    const NonFinite bad = nonFiniteOf(findings, channels);
    if (bad.count > 0 && !options.zeroNonFinite)
        throw ToolError(input.name() + " holds " + std::to_string(bad.count) + " non-finite sample" +
                        (bad.count == 1 ? "" : "s") + " (NaN or infinity), the first " +
                        whereText(bad.firstFrame, bad.firstChannel, inChannels, input.sampleRate()) +
                        "; --zero-non-finite renders them as 0");
    output.close();
    file.commit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (output.becameRf64() && !options.quiet)
        printNote(file.destination() + " holds over 4 GiB: written as RF64, the WAV with 64-bit sizes");
    if (bad.count > 0)
        printWarning("replaced " + std::to_string(bad.count) + " non-finite samples of " + input.name() +
                     " by 0, the first " + whereText(bad.firstFrame, bad.firstChannel, inChannels, input.sampleRate()));
    if (position < input.headerFrames())
        printWarning(input.name() + " is cut short: its header promises " + std::to_string(input.headerFrames()) +
                     " frames, " + std::to_string(position) + " could be read; " + file.destination() + " holds those");
    for (const std::string& line : settingWarnings(settings, parameters, position, input.name()))
        printWarning(line);
    if (output.clippedSamples() > 0) {
        const std::string advice = clippingAdvice(format, outChannels, input.sampleRate(), file.seekable());
        printWarning(std::to_string(output.clippedSamples()) + " samples clipped at full scale of the integer format" +
                     (advice.empty() ? "" : "; " + advice));
    }
    if (!options.quiet) {
        float peakIn = 0, peakOut = 0;
        for (const ChannelFindings& found : findings) {
            peakIn = std::max(peakIn, found.peakIn);
            peakOut = std::max(peakOut, found.peakOut);
        }
        auto dbfs = [](float peak) { return peak > 0 ? formatFixed(20 * std::log10(peak), 1) + " dBFS" : "silent"; };
        // With the audio on standard output, the report goes with the messages.
        std::fprintf(file.sharesStandardOutput() ? stderr : stdout,
                     "%s: %lld samples%s at %d Hz (%s%s), %s; peak %s in, %s out; %.2f s\n", file.destination().c_str(),
                     static_cast<long long>(position),
                     outChannels > 1 ? (" x " + std::to_string(outChannels) + " channels").c_str() : "",
                     input.sampleRate(), formatName(output.format()).c_str(),
                     options.dither && output.isInteger() ? ", dithered" : "", description.c_str(),
                     dbfs(peakIn).c_str(), dbfs(peakOut).c_str(), seconds);
    }
    return 0;
}

}  // namespace shelvix_host
