/*
 * Builds the remarks that accompany a render and prints them to standard error. The text builders
 * return an empty string, or an empty list, when there is nothing to say, and leave printing to
 * the caller, who passes a line to printNote() or printWarning() by its weight. settingWarnings()
 * looks at the parsed settings, not at audio: it compares automation times with the file's length
 * and Cutoff with half the sample rate.
 */
#include "tools/shelvix-host/commands/render_notes.h"

#include <algorithm>
#include <cstdio>
#include <sndfile.h>

#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/text_list.h"

namespace shelvix_host {
namespace {

std::string secondsText(int64_t frame, double sampleRate)
{
    return formatFixed(static_cast<double>(frame) / sampleRate, 3) + " s";
}

// Quotes points.back() as the last point, so it relies on the points being in time order. For
// 48000 frames at 48 kHz, points at 24000, 48000 and 60000 give one past the end, the last at
// 1.250 s.
std::string pastTheEnd(const AutomationLane& lane, int64_t frames, double sampleRate, const std::string& input)
{
    // A point at the end itself still shapes the ramp up to it.
    const auto past = std::count_if(lane.points.begin(), lane.points.end(),
                                    [&](const AutomationPoint& p) { return p.sample > frames; });
    if (past == 0)
        return "";
    return "--automate " + lane.parameter->title + ": " + std::to_string(past) +
           (past == 1 ? " point lies" : " points lie") + " past the end of " + input + " (" +
           secondsText(frames, sampleRate) + "), the last at " + secondsText(lane.points.back().sample, sampleRate);
}

}  // namespace

void printNote(const std::string& line)
{
    std::fprintf(stderr, "shelvix-host: note: %s\n", line.c_str());
}

void printWarning(const std::string& line)
{
    std::fprintf(stderr, "shelvix-host: warning: %s\n", line.c_str());
}

std::string sixtyFourBitNote(int inputFormat, const std::string& input)
{
    // The submask isolates the sample encoding from the container and endianness bits, so 64-bit
    // input is recognised in whatever container holds it.
    if ((inputFormat & SF_FORMAT_SUBMASK) != SF_FORMAT_DOUBLE)
        return "";
    return input + " holds 64-bit float samples; the plug-in computes in 32-bit float, so the output has 32-bit "
                   "precision";
}

std::string leftOutNote(const std::vector<std::string>& leftOut, const std::string& container)
{
    std::string list;
    for (const std::string& item : leftOut)
        appendItem(list, item);
    return list.empty() ? "" : container + " cannot hold the input's " + list + ": OUT goes without";
}

std::vector<std::string> settingWarnings(const RenderSettings& settings, const ParameterSet& parameters, int64_t frames,
                                         const std::string& input)
{
    std::vector<std::string> warnings;
    for (const AutomationLane& lane : settings.lanes)
        if (std::string line = pastTheEnd(lane, frames, settings.sampleRate, input); !line.empty())
            warnings.push_back(line);

    const double nyquist = settings.sampleRate / 2;
    for (const ParameterDescription& p : parameters.all()) {
        if (!sameIgnoringCase(p.title, "Cutoff"))
            continue;
        // Finds the highest value Cutoff takes: the default, replaced by a --set value if there is
        // one, or by the peak of its automation.
        double highest = parameters.plainOf(p, p.defaultNormalized);
        for (const ParameterValue& v : settings.fixed)
            if (v.parameter == &p)
                highest = v.plain;
        for (const AutomationLane& lane : settings.lanes)
            if (lane.parameter == &p) {
                // Starts again from 0 so that the default, which the lane overrides, does not
                // count towards the peak.
                highest = 0;
                for (const AutomationPoint& point : lane.points)
                    highest = std::max(highest, parameters.plainOf(p, point.normalized));
            }
        // At 44100 Hz the limit is 22050 less about 0.00002 Hz, so a Cutoff meant to be exactly
        // 22050 is still caught after rounding.
        if (highest >= nyquist * (1 - 1e-9))  // the controller's mapping may land a hair below
            warnings.push_back(p.title + " " + valueWithUnit(p, highest) +
                               " lies at or above the Nyquist frequency of " + input + " (" + frequencyText(nyquist) +
                               " at " + formatNumber(settings.sampleRate) + " Hz): the whole band gets the full Gain");
    }
    return warnings;
}

}  // namespace shelvix_host
