// `response`: the plug-in's magnitude and phase, measured from its impulse
// response at the given settings, against the analog shelf of the same
// settings; printed at a few frequencies and drawn as SVG (and PNG, CSV).
#include <cstdio>

#include "tools/shelvix-host/commands.h"
#include "tools/shelvix-host/factory_description.h"
#include "tools/shelvix-host/frequency_response.h"
#include "tools/shelvix-host/loaded_bundle.h"
#include "tools/shelvix-host/number_text.h"
#include "tools/shelvix-host/pending_file.h"
#include "tools/shelvix-host/png_export.h"
#include "tools/shelvix-host/response_plot.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// The curve starts above 0 because the plot places a frequency by log(f / lowest), which has no
// value at 0. The frequencies of --at may still include 0 Hz, since they are printed and not
// drawn.
constexpr double kLowestFrequency = 10;

// The output's name with another extension: response.svg -> response.csv.
std::string besideWithExtension(const std::string& path, const std::string& extension)
{
    // A dot counts as the start of an extension only if it comes after the last slash: in
    // out.d/response the dot at index 3 lies before the slash at 5, so the new extension is
    // appended to the whole path.
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// The value the plug-in works with for a parameter: the one given, or its default.
double effectivePlain(const ParameterSet& parameters, const std::vector<ParameterValue>& values,
                      const ParameterDescription& p)
{
    // Entries are matched by address, so `p` must be a reference into the same ParameterSet that
    // parsed `values`; a copy of the description would find nothing and yield the default. The
    // normalized value is converted back, so the result is what the controller makes of it.
    for (const ParameterValue& v : values)
        if (v.parameter == &p)
            return parameters.plainOf(p, v.normalized);
    return parameters.plainOf(p, p.defaultNormalized);
}

// Replaces the lookup's UsageError by a plain ToolError: the user did not type this name, so the
// failure must not count as a bad command line.
const ParameterDescription& shelfParameter(const ParameterSet& parameters, const std::string& name)
{
    try {
        return parameters.byName(name);
    } catch (const ToolError&) {
        throw ToolError("the plug-in has no " + name + " parameter, which the analog shelf is drawn from");
    }
}

// One row per point in the curve's order, with the columns in the order of the header line; the
// two must be changed together.
std::string csvOf(const std::vector<ResponsePoint>& points)
{
    std::string csv = "frequency_hz,measured_db,measured_degrees,analog_db,analog_degrees\n";
    char line[160];
    for (const ResponsePoint& p : points) {
        std::snprintf(line, sizeof line, "%.9g,%.6f,%.6f,%.6f,%.6f\n", p.frequency, decibels(p.measured),
                      degrees(p.measured), decibels(p.analog), degrees(p.analog));
        csv += line;
    }
    return csv;
}

}  // namespace

int runResponse(const ResponseOptions& options)
{
    // The test below is negated so that NaN, which fails both comparisons, is refused as well. At
    // a rate of 48000 the range is 0 to 24000, both ends included.
    const double nyquist = options.rate / 2;
    for (double f : options.at)
        if (!(f >= 0 && f <= nyquist))
            throw UsageError("--at " + formatNumber(f) + ": the frequencies must lie from 0 to " +
                             formatNumber(nyquist) + " Hz (half the sample rate)");

    // The order of these declarations matters, as locals are destroyed in reverse: the settings
    // point into the parameter set, the set calls the instance's controller, and the instance
    // comes from the bundle.
    const LoadedBundle bundle(options.bundle);
    const std::unique_ptr<host::PluginInstance> instance = bundle.createInstance();
    const ParameterSet parameters(instance->controller);
    RenderSettings settings;
    settings.sampleRate = options.rate;
    settings.maxBlock = 4096;
    settings.fixed = parameters.parseAssignments(options.settings, "--set");
    // Both lookups come before any file is claimed or sound rendered, so a plug-in without these
    // parameters fails early.
    const ParameterDescription& cutoffParameter = shelfParameter(parameters, "Cutoff");
    const ParameterDescription& gainParameter = shelfParameter(parameters, "Gain");
    const double cutoff = effectivePlain(parameters, settings.fixed, cutoffParameter);
    const double gainDb = effectivePlain(parameters, settings.fixed, gainParameter);

    // An output already named .csv or .png would equal one of the derived names and collide with
    // the SVG. Both are refused even when no CSV or PNG was asked for, since the file would hold
    // SVG under a misleading name.
    for (const char* extension : {".csv", ".png"})
        if (besideWithExtension(options.output, extension) == options.output)
            throw UsageError("-o " + options.output + ": the picture is SVG; give it a name ending in .svg");

    // Every output file is claimed before the measurement, so that a bad path fails early.
    PendingFile svgFile(options.output);
    // A null pointer means that the file was not asked for; the later steps test the pointers, not
    // the options.
    std::unique_ptr<PendingFile> csvFile, pngFile;
    if (options.csv)
        csvFile = std::make_unique<PendingFile>(besideWithExtension(options.output, ".csv"));
    if (options.png)
        pngFile = std::make_unique<PendingFile>(besideWithExtension(options.output, ".png"));

    Renderer renderer(*instance, settings);
    // One measurement serves both the curve and the --at points; pointAt evaluates the same
    // samples at whatever frequency it is given.
    const std::vector<float> impulse = measureImpulseResponse(renderer, options.rate);
    auto pointAt = [&](double f) {
        return ResponsePoint{f, responseAt(impulse, f, options.rate), analogShelf(f, cutoff, gainDb)};
    };
    std::vector<ResponsePoint> curve;
    for (double f : logFrequencies(kLowestFrequency, nyquist, options.points))
        curve.push_back(pointAt(f));

    const moduleinfo::ModuleDescription module = factoryDescription(bundle.factory(), bundle.name());
    PlotLabels labels;
    // A factory that lists no classes still gets a title, the bundle's name.
    labels.title = module.classes.empty() ? bundle.name() : module.classes.front().name;
    labels.subtitle = cutoffParameter.title + " " + formatNumber(cutoff) + " " + cutoffParameter.units + ", " +
                      gainParameter.title + " " + formatNumber(gainDb) + " " + gainParameter.units + ", at " +
                      formatNumber(options.rate) + " Hz; measured from " + std::to_string(impulse.size()) +
                      " samples of impulse response";
    labels.cutoff = cutoff;
    svgFile.write(responseSvg(curve, labels));
    // The SVG has to be committed before the PNG step, which reads the picture back by its path,
    // options.output.
    svgFile.commit();
    if (csvFile) {
        csvFile->write(csvOf(curve));
        csvFile->commit();
    }
    if (pngFile) {
        convertSvgToPng(options.output, *pngFile);
        pngFile->commit();
    }

    std::printf("%s at %s Hz: %s %s %s, %s %s %s\n", labels.title.c_str(), formatNumber(options.rate).c_str(),
                cutoffParameter.title.c_str(), formatNumber(cutoff).c_str(), cutoffParameter.units.c_str(),
                gainParameter.title.c_str(), formatNumber(gainDb).c_str(), gainParameter.units.c_str());
    for (double f : options.at) {
        // Computed at exactly the frequency asked for, not interpolated between neighbouring
        // points of the curve.
        const ResponsePoint p = pointAt(f);
        std::printf("gain at %s Hz: %s dB (analog shelf %s dB), phase %s deg (analog %s deg)\n",
                    formatNumber(f).c_str(), formatFixed(decibels(p.measured), 2, true).c_str(),
                    formatFixed(decibels(p.analog), 2, true).c_str(), formatFixed(degrees(p.measured), 1, true).c_str(),
                    formatFixed(degrees(p.analog), 1, true).c_str());
    }
    std::string written = options.output;
    for (const std::unique_ptr<PendingFile>* extra : {&csvFile, &pngFile})
        if (*extra)
            written += ", " + (*extra)->destination();
    std::printf("wrote %s\n", written.c_str());
    return 0;
}

}  // namespace shelvix_host
