// `render`: one channel of an audio file through the plug-in, written in the
// input's format, streamed block by block.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "tools/shelvix-host/audio_file.h"
#include "tools/shelvix-host/commands.h"
#include "tools/shelvix-host/loaded_bundle.h"
#include "tools/shelvix-host/number_text.h"
#include "tools/shelvix-host/progress_bar.h"
#include "tools/shelvix-host/renderer.h"
#include "tools/shelvix-host/text_list.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// The channel to filter, 0-based.
int pickChannel(const RenderOptions& options, const AudioReader& input)
{
    const int channels = input.channels();
    // Channel 0 stands for no choice, which is accepted only when the file has a single channel to
    // take.
    if (options.channel == 0) {
        if (channels != 1)
            throw UsageError(options.input + " has " + std::to_string(channels) +
                             " channels and the plug-in is mono: choose one with --channel N (1 to " +
                             std::to_string(channels) + ")");
        return 0;
    }
    if (options.channel > channels)
        throw UsageError("--channel " + std::to_string(options.channel) + ": " + options.input + " has " +
                         std::to_string(channels) + (channels == 1 ? " channel" : " channels"));
    // The option counts from 1: --channel 2 of a stereo file gives index 1.
    return options.channel - 1;
}

// Lists the fixed values with their units, then the automated parameters by title alone, since
// those have no single value to show.
std::string settingsText(const std::vector<ParameterValue>& fixed, const std::vector<AutomationLane>& lanes)
{
    std::string text;
    for (const ParameterValue& v : fixed)
        appendItem(text, v.parameter->title + " " + formatNumber(v.plain) +
                             (v.parameter->units.empty() ? "" : " " + v.parameter->units));
    for (const AutomationLane& lane : lanes)
        appendItem(text, lane.parameter->title + " automated");
    return text.empty() ? "defaults" : text;
}

}  // namespace

// Options and automation are checked before the output is opened, so a usage error leaves before
// any output exists. An exception while rendering leaves before commit(), which is reached only
// after the last block is written and the writer closed.
int runRender(const RenderOptions& options)
{
    const LoadedBundle bundle(options.bundle);
    AudioReader input(options.input);
    const int channel = pickChannel(options, input);
    const std::unique_ptr<host::PluginInstance> instance = bundle.createInstance();
    const ParameterSet parameters(instance->controller);

    RenderSettings settings;
    settings.sampleRate = input.sampleRate();
    settings.maxBlock = options.block;
    settings.fixed = parameters.parseAssignments(options.settings, "--set");
    for (const std::string& text : options.automations) {
        AutomationLane lane = parseAutomation(text, parameters, settings.sampleRate, options.rampStep);
        // A parameter may have one source of values only. The comparison is between parameter
        // pointers, so two spellings that resolve to the same parameter count as the same.
        for (const ParameterValue& v : settings.fixed)
            if (v.parameter == lane.parameter)
                throw UsageError(lane.parameter->title + " is both set and automated");
        for (const AutomationLane& other : settings.lanes)
            if (other.parameter == lane.parameter)
                throw UsageError("--automate " + lane.parameter->title + " is given twice");
        settings.lanes.push_back(std::move(lane));
    }
    // Built now because the settings are moved into the renderer below and are not to be read
    // after that.
    const std::string description = settingsText(settings.fixed, settings.lanes);

    PendingFile file(options.output);
    AudioWriter output(file, input.format(), input.sampleRate());
    // The time includes the renderer's setup as well as reading and writing the files.
    const auto start = std::chrono::steady_clock::now();
    Renderer renderer(*instance, std::move(settings));
    ProgressBar progress(input.frames(), "rendering");
    // One buffer of a full block serves for input and output; each read asks for no more than it
    // holds.
    std::vector<float> samples(static_cast<size_t>(options.block));
    float peakIn = 0, peakOut = 0;
    // The last read may return fewer samples than a block, so everything below works with `got`
    // and not with the block size.
    for (int64_t got; (got = input.read(channel, samples.data(), options.block)) > 0;) {
        // The input peak has to be taken first, because the renderer then overwrites the same
        // buffer.
        for (int64_t i = 0; i < got; ++i)
            peakIn = std::max(peakIn, std::fabs(samples[static_cast<size_t>(i)]));
        renderer.process(samples.data(), samples.data(), got);
        for (int64_t i = 0; i < got; ++i)
            peakOut = std::max(peakOut, std::fabs(samples[static_cast<size_t>(i)]));
        output.write(samples.data(), got);
        progress.update(renderer.position());
    }
    // The writer is closed before the commit, so that the file is complete when it takes its final
    // name.
    output.close();
    file.commit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (!options.quiet) {
        // A peak of 0.5 prints as -6.0 dBFS. Zero has no logarithm to print and reads "silent"
        // instead.
        auto dbfs = [](float peak) { return peak > 0 ? formatFixed(20 * std::log10(peak), 1) + " dBFS" : "silent"; };
        std::printf("%s: %lld samples at %d Hz (%s), %s; peak %s in, %s out; %.2f s\n", options.output.c_str(),
                    static_cast<long long>(renderer.position()), input.sampleRate(), formatName(input.format()).c_str(),
                    description.c_str(), dbfs(peakIn).c_str(), dbfs(peakOut).c_str(), seconds);
        // The warning goes to stderr, apart from the summary on stdout; the quiet option
        // suppresses both.
        if (output.clippedSamples() > 0)
            std::fprintf(stderr, "shelvix-host: warning: %lld samples clipped at full scale of the integer format; a float WAV keeps them\n",
                        static_cast<long long>(output.clippedSamples()));
    }
    return 0;
}

}  // namespace shelvix_host
