/*
 * Turns the text of an automation argument into a lane of points in samples and normalized values,
 * then answers questions about it. A renderer can walk a lane by taking valueAt for a position and
 * moving on to nextChange, as the value holds in between. Both queries find the segment around the
 * sample with the same search and count ramp steps from its earlier point, so they must be changed
 * together. They rely on at least one point, times in order and a rampStep above zero, by which
 * they divide.
 */
#include "tools/shelvix-host/values/automation.h"

#include <cmath>
#include <limits>

#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// Index of the last point at or before `sample`, or -1 before the first.
int64_t lastPointAtOrBefore(const std::vector<AutomationPoint>& points, int64_t sample)
{
    int64_t index = -1;
    // Among points at the same time the last one wins, which is what makes two such points a jump.
    for (size_t i = 0; i < points.size() && points[i].sample <= sample; ++i)
        index = static_cast<int64_t>(i);
    return index;
}

int64_t parseTime(const std::string& text, double sampleRate, const std::string& context)
{
    double seconds = 0;
    if (text.ends_with("ms") || text.ends_with("s")) {
        // "1500ms" ends in "s" too, so the longer suffix decides how much to strip. At 48000 Hz it
        // becomes 1.5 seconds and then sample 72000.
        const bool milli = text.ends_with("ms");
        const std::optional<double> number = parseNumber(text.substr(0, text.size() - (milli ? 2 : 1)));
        if (!number || *number < 0)
            throw UsageError(context + ": '" + text + "' is not a time (2s, 1500ms or a sample index)");
        seconds = milli ? *number / 1000 : *number;
        return std::llround(seconds * sampleRate);
    }
    const std::optional<double> samples = parseNumber(text);
    // A fraction without a unit, such as 1.5, gets its own message, since seconds were probably
    // meant.
    if (samples && *samples >= 0 && *samples != std::floor(*samples))
        throw UsageError(context + ": '" + text +
                         "' is not a sample index, which is a whole number (or give 2s, 1500ms)");
    if (!samples || *samples < 0)
        throw UsageError(context + ": '" + text + "' is not a time (2s, 1500ms or a sample index)");
    return static_cast<int64_t>(*samples);
}

}  // namespace

double AutomationLane::valueAt(int64_t sample) const
{
    const int64_t i = lastPointAtOrBefore(points, sample);
    if (i < 0)
        return points.front().normalized;
    if (i + 1 == static_cast<int64_t>(points.size()))
        return points.back().normalized;
    // Here a.sample <= sample < b.sample, so the division below is by at least 1.
    const AutomationPoint& a = points[static_cast<size_t>(i)];
    const AutomationPoint& b = points[static_cast<size_t>(i + 1)];
    // Integer division rounds down to the start of the ramp step: between points at 0 and 100 with
    // a step of 32, sample 70 gives 64 and thus a fraction of 0.64.
    const int64_t stepStart = a.sample + (sample - a.sample) / rampStep * rampStep;
    const double fraction = static_cast<double>(stepStart - a.sample) / static_cast<double>(b.sample - a.sample);
    return a.normalized + (b.normalized - a.normalized) * fraction;
}

int64_t AutomationLane::nextChange(int64_t sample) const
{
    const int64_t i = lastPointAtOrBefore(points, sample);
    if (i < 0)
        return points.front().sample;
    if (i + 1 == static_cast<int64_t>(points.size()))
        return std::numeric_limits<int64_t>::max();
    const AutomationPoint& a = points[static_cast<size_t>(i)];
    const AutomationPoint& b = points[static_cast<size_t>(i + 1)];
    // On a level stretch the steps would change nothing, so they are skipped.
    if (a.normalized == b.normalized)
        return b.sample;
    // With points at 0 and 100 and a step of 32, sample 70 gives 96, while sample 96 gives 128,
    // which is cut to 100, where the next segment begins.
    const int64_t nextStep = a.sample + ((sample - a.sample) / rampStep + 1) * rampStep;
    return std::min(nextStep, b.sample);
}

AutomationLane parseAutomation(const std::string& text, const ParameterSet& parameters, double sampleRate,
                               int64_t rampStep)
{
    const auto [name, pointsText] = splitAssignment(text, "--automate");
    AutomationLane lane;
    // Points into `parameters`, which must outlive the lane.
    lane.parameter = &parameters.byName(name);
    lane.rampStep = rampStep;
    const std::string context = "--automate " + lane.parameter->title;
    size_t start = 0;
    // The <= lets the empty piece after a trailing comma through to be refused: "0:1," ends with
    // start at 4, the text's size, and an empty point.
    while (start <= pointsText.size()) {
        size_t end = pointsText.find(',', start);
        if (end == std::string::npos)
            end = pointsText.size();
        const std::string point = pointsText.substr(start, end - start);
        const size_t colon = point.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == point.size())
            throw UsageError(context + ": expected TIME:VALUE points separated by commas, not '" + point + "'");
        const int64_t sample = parseTime(point.substr(0, colon), sampleRate, context);
        const std::string valueText = point.substr(colon + 1);
        const double plain = plainValueOf(*lane.parameter, valueText, context);
        if (!lane.points.empty() && sample < lane.points.back().sample)
            throw UsageError(context + ": the point at " + point.substr(0, colon) +
                             " comes before the one preceding it; times must not decrease");
        const double normalized = parameters.normalizedOf(*lane.parameter, plain, context + " point " + point);
        lane.points.push_back({sample, normalized});
        start = end + 1;
    }
    return lane;
}

}  // namespace shelvix_host
