// `generate`: a test signal to render, a sweep or noise.
#include <cmath>
#include <cstdio>

#include "tools/shelvix-host/audio_io/audio_file.h"
#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/response/test_signals.h"

namespace shelvix_host {

int runGenerate(const GenerateOptions& options)
{
    const int format = formatForFileName(options.output, options.sampleFormat);
    // dBFS to a linear peak: -6 gives about 0.501, and 0 gives 1, full scale.
    const double level = std::pow(10.0, options.level / 20);
    // Keeps the sweep's top below half the sample rate: at 48000 Hz 0.45 of the rate is 21600, so
    // 20000 holds; at 22050 Hz the sweep ends at 9922.5 Hz.
    const double high = std::min(20000.0, 0.45 * options.rate);
    const std::vector<float> samples = options.kind == "sweep"
                                           ? sineSweep(options.rate, options.seconds, 20, high, level)
                                           : whiteNoise(options.rate, options.seconds, level, options.seed);
    const int rate = static_cast<int>(std::lround(options.rate));
    if (options.channels == 1) {
        writeMonoFile(options.output, format, rate, samples);
    } else {
        std::vector<float> frames;
        frames.reserve(samples.size() * static_cast<size_t>(options.channels));
        // Interleaves by repeating each sample once per channel: a, b in stereo becomes a, a, b,
        // b.
        for (float x : samples)
            frames.insert(frames.end(), static_cast<size_t>(options.channels), x);
        PendingFile file(options.output);
        // The length is given in frames, so it is the size of samples, not of the longer
        // interleaved frames.
        AudioWriter writer(file, format, options.channels, rate, static_cast<int64_t>(samples.size()));
        writer.write(frames.data(), static_cast<int64_t>(samples.size()));
        // The writer is closed before the commit, so that the file is finished when it is put in
        // place; an exception before that leaves an existing file as it was.
        writer.close();
        file.commit();
    }
    if (!options.quiet)
        std::printf(
            "%s: %s, %s s at %d Hz, peak %s dBFS (%s)\n", options.output.c_str(),
            options.kind == "sweep" ? ("sine sweep 20 Hz to " + formatNumber(high) + " Hz").c_str() : "white noise",
            formatNumber(options.seconds).c_str(), rate, formatNumber(options.level).c_str(),
            (formatName(format) + (options.channels > 1 ? ", " + std::to_string(options.channels) + " channels" : ""))
                .c_str());
    return 0;
}

}  // namespace shelvix_host
