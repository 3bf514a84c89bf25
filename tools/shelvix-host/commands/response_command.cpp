// `response`: the plug-in's magnitude and phase, measured from its impulse
// response at the given settings, against the analog shelf of the same
// settings; printed at a few frequencies and drawn as SVG or PNG (and CSV).
// One --set may list several values: one curve for each, in one picture.
#include <cmath>
#include <cstdio>

#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/response/frequency_response.h"
#include "tools/shelvix-host/plugin/loaded_bundle.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/audio_io/pending_file.h"
#include "tools/shelvix-host/response/png_export.h"
#include "tools/shelvix-host/response/response_plot.h"
#include "tools/shelvix-host/values/text_list.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// The axis: the audible band, or up to the Nyquist frequency where that is lower.
constexpr double kLowestFrequency = 20, kHighestFrequency = 20000;

// The output's name with another extension: response.svg -> response.csv.
std::string besideWithExtension(const std::string& path, const std::string& extension)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot in a directory name is no extension: "out.d/response" becomes "out.d/response.csv".
    // Nor is one that starts the file name after a slash: "out/.plot" becomes "out/.plot.csv".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// The value the plug-in works with for a parameter: the one given, or its default.
double effectivePlain(const ParameterSet& parameters, const std::vector<ParameterValue>& values,
                      const ParameterDescription& p)
{
    // Converts back from the normalized value instead of taking v.plain, so the analog shelf is
    // drawn for the value the controller's mapping gives. Matching by address requires p to come
    // from the same ParameterSet as the values.
    for (const ParameterValue& v : values)
        if (v.parameter == &p)
            return parameters.plainOf(p, v.normalized);
    return parameters.plainOf(p, p.defaultNormalized);
}

// Returns a reference into `parameters`, which effectivePlain() needs for its comparison by
// address. The lookup's own error is replaced by one that says why the parameter is required.
const ParameterDescription& shelfParameter(const ParameterSet& parameters, const std::string& name)
{
    try {
        return parameters.byName(name);
    } catch (const ToolError&) {
        throw ToolError("the plug-in has no " + name + " parameter, which the analog shelf is drawn from");
    }
}

// "1,000" in a list is two items, 1 and 000: refused, as no one means that.
void refuseThousands(const std::string& list, const std::string& context, const std::string& what)
{
    std::vector<std::string> items;
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(',', start), list.size());
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    const std::string pair = thousandsSeparated(items);
    if (pair.empty())
        return;
    std::string number = pair;
    number.erase(number.find(','), 1);
    throw UsageError(context + ": a comma separates the " + what + ", so " + pair +
                     " would be two of them; a number takes no thousands separator (" + number + ")");
}

// The --set lists as one list of assignments per curve: at most one of them
// may name several values.
struct SettingFamily {
    std::vector<std::vector<std::string>> assignments;  // per curve
    std::string varied;                                 // the NAME=... that lists values; empty for one curve
};

SettingFamily familyOf(const std::vector<std::string>& settings)
{
    SettingFamily family;
    family.assignments.emplace_back();
    for (const std::string& setting : settings) {
        const auto [name, values] = splitAssignment(setting, "--set");
        if (values.find(',') == std::string::npos) {
            for (std::vector<std::string>& curve : family.assignments)
                curve.push_back(setting);
            continue;
        }
        if (!family.varied.empty())
            throw UsageError("--set " + setting + ": only one parameter may list several values (" + family.varied +
                             " does already)");
        family.varied = setting;
        refuseThousands(values, "--set " + setting, "values");
        std::vector<std::vector<std::string>> curves;
        size_t start = 0;
        while (start <= values.size()) {
            const size_t end = std::min(values.find(',', start), values.size());
            if (curves.size() == kMostCurves)
                throw UsageError("--set " + setting + ": at most " + std::to_string(kMostCurves) +
                                 " values in one picture");
            curves.push_back(family.assignments.front());
            curves.back().push_back(name + "=" + values.substr(start, end - start));
            start = end + 1;
        }
        family.assignments = std::move(curves);
    }
    return family;
}

// A CSV field: quoted when it holds a comma or a quote.
std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The same columns for one curve as for several.
std::string csvOf(const std::vector<ResponseCurve>& curves)
{
    std::string csv = "setting,frequency_hz,measured_db,measured_degrees,analog_db,analog_degrees\n";
    char line[160];
    for (const ResponseCurve& curve : curves)
        for (const ResponsePoint& p : curve.points) {
            std::snprintf(line, sizeof line, ",%.9g,%.6f,%.6f,%.6f,%.6f\n", p.frequency, decibels(p.measured),
                          degrees(p.measured), decibels(p.analog), degrees(p.analog));
            csv += csvField(curve.label) + line;
        }
    return csv;
}

// The frequencies to print: those given (with or without a unit), or the
// defaults below the Nyquist frequency.
std::vector<double> readingFrequencies(const ResponseOptions& options)
{
    const double nyquist = options.rate / 2;
    std::vector<double> frequencies;
    if (options.at.empty()) {
        for (double f : {50.0, 1000.0, 10000.0})
            if (f < nyquist)
                frequencies.push_back(f);
        return frequencies;
    }
    std::string all;
    for (const std::string& text : options.at)
        all += (all.empty() ? "" : ",") + text;
    refuseThousands(all, "--at " + all, "frequencies");
    for (const std::string& text : options.at) {
        const double f = valueInUnits(text, "Hz", "a frequency", "--at " + text);
        if (!(f >= 0 && f <= nyquist))
            throw UsageError("--at " + text + ": the frequencies must lie from 0 to " + frequencyText(nyquist) +
                             " (half the sample rate)");
        frequencies.push_back(f);
    }
    return frequencies;
}

// One setting measured: its curve and its readings at the --at frequencies.
struct Measurement {
    // Its label is left empty here; runResponse() sets it once it knows what varies between the
    // curves.
    ResponseCurve curve;
    std::string settings;                                    // "Cutoff 500 Hz, Gain 6 dB"
    // Kept as separate title and text pairs so that the legend can name the varied parameter and
    // the subtitle the rest.
    std::vector<std::pair<std::string, std::string>> parts;  // {"Cutoff", "Cutoff 500 Hz"}, ...
    std::vector<ResponsePoint> readings;
    size_t impulseLength = 0;
};

Measurement measure(const LoadedBundle& bundle, const std::vector<std::string>& assignments,
                    const ResponseOptions& options, const std::vector<double>& axis, const std::vector<double>& at)
{
    const std::unique_ptr<PluginSession> instance = bundle.createInstance();
    const ParameterSet parameters(*instance);
    RenderSettings settings;
    settings.sampleRate = options.rate;
    settings.maxBlock = 4096;
    settings.fixed = parameters.parseAssignments(assignments, "--set");
    const ParameterDescription& cutoffParameter = shelfParameter(parameters, "Cutoff");
    const ParameterDescription& gainParameter = shelfParameter(parameters, "Gain");
    const double cutoff = effectivePlain(parameters, settings.fixed, cutoffParameter);
    const double gainDb = effectivePlain(parameters, settings.fixed, gainParameter);

    Measurement m;
    for (const ParameterDescription& p : parameters.all()) {
        m.parts.push_back({p.title, p.title + " " + valueWithUnit(p, effectivePlain(parameters, settings.fixed, p))});
        appendItem(m.settings, m.parts.back().second);
    }
    Renderer renderer(*instance, settings);
    const std::vector<float> impulse = measureImpulseResponse(renderer, options.rate);
    for (size_t n = 0; n < impulse.size(); ++n)
        if (!std::isfinite(impulse[n]))
            throw ToolError("the plug-in's impulse response at " + m.settings + " is not finite (sample " +
                            std::to_string(n) + "): nothing to measure");
    m.impulseLength = impulse.size();
    auto pointAt = [&](double f) {
        return ResponsePoint{f, responseAt(impulse, f, options.rate), analogShelf(f, cutoff, gainDb)};
    };
    m.curve.cutoff = cutoff;
    for (double f : axis)
        m.curve.points.push_back(pointAt(f));
    for (double f : at)
        m.readings.push_back(pointAt(f));
    return m;
}

}  // namespace

int runResponse(const ResponseOptions& options)
{
    const double nyquist = options.rate / 2;
    const std::vector<double> at = readingFrequencies(options);
    const SettingFamily family = familyOf(options.settings);
    const bool svg = endsWithIgnoringCase(options.output, ".svg");
    const bool png = endsWithIgnoringCase(options.output, ".png") || options.png;
    const bool csv = endsWithIgnoringCase(options.output, ".csv") || options.csv;
    if (!svg && !endsWithIgnoringCase(options.output, ".png") && !endsWithIgnoringCase(options.output, ".csv"))
        throw UsageError("-o " + options.output + ": name the output .svg, .png or .csv");
    if (png && !canConvertSvgToPng())
        throw ToolError(pngConverterMissing());

    const LoadedBundle bundle(options.bundle, options.plugin);
    // Every output file is claimed before the measurement, so that a bad path
    // fails early. Without -o NAME.svg the SVG of a PNG is only a step on the way.
    auto named = [&](const std::string& extension) {  // -o itself, as typed, or beside it
        return std::make_unique<PendingFile>(endsWithIgnoringCase(options.output, extension)
                                                 ? options.output
                                                 : besideWithExtension(options.output, extension));
    };
    std::unique_ptr<PendingFile> svgFile, csvFile, pngFile;
    if (svg || png)
        svgFile = named(".svg");
    if (csv)
        csvFile = named(".csv");
    if (png)
        pngFile = named(".png");

    const std::vector<double> axis =
        logFrequencies(kLowestFrequency, std::min(kHighestFrequency, nyquist), options.points);
    std::vector<Measurement> measurements;
    for (const std::vector<std::string>& assignments : family.assignments)
        measurements.push_back(measure(bundle, assignments, options, axis, at));

    PlotLabels labels;
    labels.title = bundle.pluginName();
    // A family's legend names what varies, its subtitle what the curves share.
    const std::string varied = family.varied.empty() ? "" : splitAssignment(family.varied, "--set").first;
    std::vector<ResponseCurve> curves;
    std::string shared;
    for (Measurement& m : measurements) {
        curves.push_back(m.curve);
        curves.back().label = m.settings;
        shared.clear();
        for (const auto& [title, text] : m.parts)
            if (!varied.empty() && sameIgnoringCase(title, varied))
                curves.back().label = text;
            else
                appendItem(shared, text);
    }
    labels.subtitle = (measurements.size() == 1 ? measurements.front().settings : shared) + ", at " +
                      frequencyText(options.rate) + "; measured from " +
                      std::to_string(measurements.front().impulseLength) + " samples of impulse response";
    if (svgFile) {
        svgFile->write(responseSvg(curves, labels));
        if (pngFile) {
            convertSvgToPng(svgFile->temporaryPath(), *pngFile);
            pngFile->commit();
        }
        if (svg)
            svgFile->commit();
    }
    if (csvFile) {
        csvFile->write(csvOf(curves));
        csvFile->commit();
    }

    for (const Measurement& m : measurements) {
        std::printf("%s at %s Hz: %s\n", labels.title.c_str(), formatNumber(options.rate).c_str(), m.settings.c_str());
        for (const ResponsePoint& p : m.readings)
            std::printf("gain at %s Hz: %s dB (analog shelf %s dB), phase %s deg (analog %s deg)\n",
                        formatNumber(p.frequency).c_str(), formatFixed(decibels(p.measured), 2, true).c_str(),
                        formatFixed(decibels(p.analog), 2, true).c_str(),
                        formatFixed(degrees(p.measured), 1, true).c_str(),
                        formatFixed(degrees(p.analog), 1, true).c_str());
    }
    std::string written;
    if (svg)
        appendItem(written, svgFile->destination());
    for (const std::unique_ptr<PendingFile>* extra : {&pngFile, &csvFile})
        if (*extra)
            appendItem(written, (*extra)->destination());
    std::printf("wrote %s\n", written.c_str());
    return 0;
}

}  // namespace shelvix_host
