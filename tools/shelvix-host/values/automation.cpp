/*
 * Turns NAME=TIME:VALUE lists into lanes of normalized values and reads a lane back at any sample.
 * The builder's add finds or creates the parameter's lane and appends the parsed points, so
 * between calls a lane may be out of time order. Its finish sorts the lanes and hands them over,
 * so it must come last. Both lane queries search by time and rely on that order: one gives the
 * value at a sample, the other how long it holds.
 */
#include "tools/shelvix-host/values/automation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/number_text.h"

namespace shelvix_host {
namespace {

// Index of the last point at or before `sample`, or -1 before the first.
int64_t lastPointAtOrBefore(const std::vector<AutomationPoint>& points, int64_t sample)
{
    // The search finds the first point later than the sample, so the one before it is the last of
    // those sharing a time. With points at 0, 100 and 100, sample 100 gives index 2, and a jump
    // takes its later value at once.
    const auto after = std::upper_bound(points.begin(), points.end(), sample,
                                        [](int64_t s, const AutomationPoint& p) { return s < p.sample; });
    return (after - points.begin()) - 1;
}

// Later times would overflow the sums of positions and ramp steps.
constexpr double kLatestSample = 0x1p62;

int64_t parseTime(const std::string& typed, double sampleRate, const std::string& context)
{
    const std::string text = trimmed(typed);
    const std::string notATime = context + ": '" + text + "' is not a time (2s, 1500ms or a sample index)";
    double samples = 0;
    if (endsWithIgnoringCase(text, "s")) {
        // "ms" ends in "s" too, so it has to be told apart before the number is cut off. At 48000
        // Hz "1500ms" becomes 1.5 * 48000 = sample 72000.
        const bool milli = endsWithIgnoringCase(text, "ms");
        const std::optional<double> number = parseNumber(trimmed(text.substr(0, text.size() - (milli ? 2 : 1))));
        if (!number || *number < 0)
            throw UsageError(notATime);
        samples = std::round((milli ? *number / 1000 : *number) * sampleRate);
    } else {
        const std::optional<double> index = parseNumber(text);
        if (!index || *index < 0)
            throw UsageError(notATime);
        // A fraction without a unit is refused rather than rounded: "1.5" would otherwise pass as
        // a sample index when seconds were meant.
        if (*index != std::floor(*index))
            throw UsageError(context + ": '" + text +
                             "' is not a sample index, which is a whole number (or give 2s, 1500ms)");
        samples = *index;
    }
    // This has to come before the cast, since converting a double outside the range of int64_t is
    // undefined. A product that overflowed to infinity fails here as well.
    if (!(samples < kLatestSample))
        throw UsageError(context + ": the time '" + text + "' overflows the sample count (at most " +
                         std::to_string(static_cast<int64_t>(kLatestSample)) + " samples)");
    return static_cast<int64_t>(samples);
}

// One argument's points, in its order, appended to `points`; times must not
// decrease within it.
void parsePoints(std::string_view pointsText, const ParameterSet& parameters, const ParameterDescription& parameter,
                 double sampleRate, const std::string& context, std::vector<AutomationPoint>& points)
{
    // The vector may already hold points from earlier arguments for the same parameter. This marks
    // where the new ones begin, so that the order check below doesn't compare across arguments.
    const size_t first = points.size();
    std::string previousValue;
    size_t start = 0;
    // The comparison includes the end of the text so that a trailing comma yields one more, empty
    // point, which is refused instead of ignored.
    while (start <= pointsText.size()) {
        size_t end = pointsText.find(',', start);
        if (end == std::string::npos)
            end = pointsText.size();
        const std::string point = trimmed(pointsText.substr(start, end - start));
        const size_t colon = point.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == point.size()) {
            // "0:1,5" splits into "0:1" and "5". The second piece has no colon, but "1" and "5"
            // join to "1.5", which is a number, so the message adds the hint about the decimal
            // mark.
            const std::string joined = previousValue + "." + point;
            const bool decimalComma = !previousValue.empty() && parseNumber(joined).has_value();
            throw UsageError(context + ": expected TIME:VALUE points separated by commas, not '" + point + "'" +
                             (decimalComma ? " (if " + previousValue + "," + point +
                                                 " is one number, its decimal mark is a point: " + joined + ")"
                                           : ""));
        }
        const std::string timeText = trimmed(point.substr(0, colon));
        const int64_t sample = parseTime(timeText, sampleRate, context);
        previousValue = trimmed(point.substr(colon + 1));
        const double plain = plainValueOf(parameter, previousValue, context);
        // Equal times pass, since two points at one time make a jump.
        if (points.size() > first && sample < points.back().sample)
            throw UsageError(context + ": the point at " + timeText +
                             " comes before the one preceding it; times must not decrease");
        points.push_back({sample, parameters.normalizedOf(parameter, plain, context + " point " + point)});
        start = end + 1;
    }
}

}  // namespace

// Needs at least one point, and points sorted by time. Past the two early returns the sample lies
// at or after one point and before the next, so the divisor below is above zero.
double AutomationLane::valueAt(int64_t sample) const
{
    const int64_t i = lastPointAtOrBefore(points, sample);
    if (i < 0)
        return points.front().normalized;
    if (i + 1 == static_cast<int64_t>(points.size()))
        return points.back().normalized;
    const AutomationPoint& a = points[static_cast<size_t>(i)];
    const AutomationPoint& b = points[static_cast<size_t>(i + 1)];
    // The integer division comes first and drops the remainder, which holds the value for a whole
    // step. With points at 0 and 100 and a step of 32, sample 70 gives 70 / 32 * 32 = 64, so the
    // fraction is 0.64.
    const int64_t stepStart = a.sample + (sample - a.sample) / rampStep * rampStep;
    const double fraction = static_cast<double>(stepStart - a.sample) / static_cast<double>(b.sample - a.sample);
    return a.normalized + (b.normalized - a.normalized) * fraction;
}

// The result is later than the sample in every branch, so a loop that moves from change to change
// always advances.
int64_t AutomationLane::nextChange(int64_t sample) const
{
    const int64_t i = lastPointAtOrBefore(points, sample);
    if (i < 0)
        return points.front().sample;
    if (i + 1 == static_cast<int64_t>(points.size()))
        return std::numeric_limits<int64_t>::max();
    const AutomationPoint& a = points[static_cast<size_t>(i)];
    const AutomationPoint& b = points[static_cast<size_t>(i + 1)];
    // A flat stretch has no steps to stop at, so it is crossed in one go.
    if (a.normalized == b.normalized)
        return b.sample;
    // With points at 0 and 100 and a step of 32, sample 70 gives 96. Sample 96 would give 128,
    // which is cut to 100 so that the next point isn't passed over.
    const int64_t nextStep = a.sample + ((sample - a.sample) / rampStep + 1) * rampStep;
    return std::min(nextStep, b.sample);
}

AutomationLaneBuilder::AutomationLaneBuilder(const ParameterSet& parameters, double sampleRate, int64_t rampStep)
    : parameters_(parameters)
    , sampleRate_(sampleRate)
    , rampStep_(rampStep)
{
}

void AutomationLaneBuilder::add(std::string_view text, const std::string& origin)
{
    // Split in place: a file's one line may hold a million points.
    const size_t equals = text.find('=');
    // Without an equals sign the name is the whole text and the points are empty, so the check
    // below refuses it.
    const std::string name = trimmed(text.substr(0, equals));
    const std::string_view pointsText = equals == std::string_view::npos ? "" : trimmedView(text.substr(equals + 1));
    if (name.empty() || pointsText.empty())
        throw UsageError(origin + " expects NAME=VALUE, not '" + std::string(text) + "'");
    const ParameterDescription& parameter = parameters_.byName(name);
    // Parameters are matched by address. This works because byName returns a reference into the
    // set's own list, so a title and a short title lead to the same lane. The set must therefore
    // outlive the builder and the lanes.
    auto lane =
        std::find_if(lanes_.begin(), lanes_.end(), [&](const AutomationLane& l) { return l.parameter == &parameter; });
    if (lane == lanes_.end()) {
        // Adding a lane may move the others in memory, so the iterator is taken anew afterwards.
        lanes_.push_back({&parameter, {}, rampStep_});
        lane = lanes_.end() - 1;
    }
    parsePoints(pointsText, parameters_, parameter, sampleRate_, origin + " " + parameter.title, lane->points);
}

std::vector<AutomationLane> AutomationLaneBuilder::finish()
{
    for (AutomationLane& lane : lanes_) {  // points of one time keep the order given: a jump stays a jump
        std::stable_sort(lane.points.begin(), lane.points.end(),
                         [](const AutomationPoint& a, const AutomationPoint& b) { return a.sample < b.sample; });
        lane.points.shrink_to_fit();
    }
    // The lanes are a member, so without the move they would be copied. The builder has given them
    // up after this and is not meant for further use.
    return std::move(lanes_);
}

}  // namespace shelvix_host
