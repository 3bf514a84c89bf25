/*
 * Reads the controller's parameter descriptions once, then finds them by name and converts values
 * between plain and normalized. An assignment passes through splitAssignment, byName, plainValueOf
 * and normalizedOf, each refusing what it cannot accept with a UsageError. Callers hold pointers
 * to the stored descriptions and compare them by address, so the set must outlive the parsed
 * values. The conversions call the controller, which must therefore stay alive as long as the set
 * is used.
 */
#include "tools/shelvix-host/values/parameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "tools/moduleinfo/utf16_text.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/text_list.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because equal reads as many characters from `b` as `a` has. The
    // casts are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

ParameterSet::ParameterSet(IEditController* controller)
    : controller_(controller)
{
    const int32_t count = controller->lpVtbl->getParameterCount(controller);
    for (int32_t i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller->lpVtbl->getParameterInfo(controller, i, &info) != kResultOk)
            throw ToolError("the controller describes no parameter " + std::to_string(i) + " of " +
                            std::to_string(count));
        ParameterDescription p;
        p.id = info.id;
        p.title = moduleinfo::utf16ToUtf8(info.title);
        p.shortTitle = moduleinfo::utf16ToUtf8(info.shortTitle);
        p.units = moduleinfo::utf16ToUtf8(info.units);
        p.stepCount = info.stepCount;
        p.flags = info.flags;
        p.defaultNormalized = info.defaultNormalizedValue;
        // The plain range is whatever the controller makes of 0 and 1, so minimum can be the
        // larger of the two; normalizedOf sorts them before checking.
        p.minimum = controller->lpVtbl->normalizedParamToPlain(controller, info.id, 0.0);
        p.maximum = controller->lpVtbl->normalizedParamToPlain(controller, info.id, 1.0);
        parameters_.push_back(p);
    }
}

const ParameterDescription& ParameterSet::byName(const std::string& name) const
{
    // Either title matches, and if two parameters share a name the earlier one is returned.
    for (const ParameterDescription& p : parameters_)
        if (sameIgnoringCase(p.title, name) || sameIgnoringCase(p.shortTitle, name))
            return p;
    std::string known;
    for (const ParameterDescription& p : parameters_)
        appendItem(known, p.title);
    throw UsageError("unknown parameter '" + name + "': the plug-in has " + (known.empty() ? "none" : known));
}

double ParameterSet::normalizedOf(const ParameterDescription& p, double plain, const std::string& what) const
{
    const double low = std::min(p.minimum, p.maximum);
    const double high = std::max(p.minimum, p.maximum);
    // The ends come from the controller's exp and log (19999.999999999996
    // for 20000), so allow a few parts in 1e12 of slack.
    const double slack = 1e-12 * std::max({1.0, std::fabs(low), std::fabs(high)});
    // For a range up to 20000 the slack is 2e-8, so 20000 passes even if the reported maximum is a
    // hair lower. The negated test also refuses NaN.
    if (!(plain >= low - slack && plain <= high + slack))
        throw UsageError(what + " is outside the range of " + p.title + ": " + rangeText(p));
    const double normalized = controller_->lpVtbl->plainParamToNormalized(controller_, p.id, plain);
    // A value accepted within the slack may map to slightly below 0 or above 1, so it is brought
    // back into the range.
    return std::clamp(normalized, 0.0, 1.0);
}

double ParameterSet::plainOf(const ParameterDescription& p, double normalized) const
{
    return controller_->lpVtbl->normalizedParamToPlain(controller_, p.id, normalized);
}

std::string ParameterSet::textOf(const ParameterDescription& p, double normalized) const
{
    String128 text{};
    // A controller that gives no text is not an error here; the caller gets an empty string.
    if (controller_->lpVtbl->getParamStringByValue(controller_, p.id, normalized, text) != kResultOk)
        return "";
    return moduleinfo::utf16ToUtf8(text);
}

std::string ParameterSet::rangeText(const ParameterDescription& p)
{
    return formatNumber(p.minimum) + " to " + formatNumber(p.maximum) + (p.units.empty() ? "" : " " + p.units);
}

std::vector<ParameterValue> ParameterSet::parseAssignments(const std::vector<std::string>& assignments,
                                                           const std::string& option) const
{
    std::vector<ParameterValue> values;
    for (const std::string& assignment : assignments) {
        const auto [name, valueText] = splitAssignment(assignment, option);
        const ParameterDescription& p = byName(name);
        // Comparing descriptions instead of the typed names catches a repeat in another case or by
        // the short title.
        for (const ParameterValue& v : values)
            if (v.parameter == &p)
                throw UsageError(option + " " + p.title + " is given twice");
        const double plain = plainValueOf(p, valueText, option + " " + assignment);
        values.push_back({&p, plain, normalizedOf(p, plain, option + " " + assignment)});
    }
    return values;
}

std::string valueWithUnit(const ParameterDescription& p, double plain)
{
    // Frequencies switch to kHz from 1000 up; other units keep the number as it is.
    if (p.units == "Hz")
        return frequencyText(plain);
    return formatNumber(plain) + (p.units.empty() ? "" : " " + p.units);
}

double plainValueOf(const ParameterDescription& p, const std::string& text, const std::string& context)
{
    // The number first, then a unit: "2.5kHz", "500 Hz", "6dB", "1k".
    size_t end = 0;
    // Gathers characters that may belong to a number without checking their order; "1-2" is taken
    // whole and then refused by parseNumber.
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || std::strchr("+-.eE", text[end])))
        ++end;
    // "1e" and "2.5e" end in a unit's letter, not an exponent.
    while (end > 0 && (text[end - 1] == 'e' || text[end - 1] == 'E'))
        --end;
    const std::optional<double> number = parseNumber(text.substr(0, end));
    std::string unit = text.substr(end);
    while (!unit.empty() && unit.front() == ' ')
        unit.erase(0, 1);
    if (!number)
        throw UsageError(context + ": '" + text + "' is not a number");
    // A bare number is taken to be in the parameter's own unit.
    if (unit.empty())
        return *number;
    const bool hertz = sameIgnoringCase(p.units, "Hz");
    if (!p.units.empty() && sameIgnoringCase(unit, p.units))
        return *number;
    // "2.5kHz" and "2.5k" both give 2500, but only for a parameter measured in Hz.
    if (hertz && (sameIgnoringCase(unit, "k") || sameIgnoringCase(unit, "kHz")))
        return *number * 1000;
    throw UsageError(
        context + ": '" + unit + "' is not a unit of " + p.title +
        (p.units.empty() ? std::string(", which has none") : " (" + p.units + (hertz ? ", kHz or k" : "") + ")"));
}

std::pair<std::string, std::string> splitAssignment(const std::string& text, const std::string& option)
{
    // The first = separates the two, so the value may contain more of them. Neither side can be
    // empty, which parseAutomation counts on for its first point.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError(option + " expects NAME=VALUE, not '" + text + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace shelvix_host
