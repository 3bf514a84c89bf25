/*
 * Finds parameters by name and turns typed values into plain and then normalized ones. For an
 * assignment the path is: split at the equals sign, look up the name, read the number and its
 * unit, then check the range and convert through the plug-in instance. The range is checked only
 * in that last step, so the earlier ones may pass on a value outside it, even infinity. Results
 * point into the set's own list, so the set must outlive them.
 */
#include "tools/shelvix-host/values/parameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "tools/shelvix-host/plugin/plugin_session.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/text_list.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts are needed because tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool endsWithIgnoringCase(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && sameIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

ParameterSet::ParameterSet(const PluginSession& instance)
    : instance_(instance)
    , parameters_(instance.parameters())
{
}

// The first match in list order wins, whether by title or short title. The reference is to the
// stored element, and callers compare its address to recognise a parameter.
const ParameterDescription& ParameterSet::byName(const std::string& name) const
{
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
    // The minimum is the plain value at normalized 0, which is the larger end when a parameter
    // runs downwards.
    const double low = std::min(p.minimum, p.maximum);
    const double high = std::max(p.minimum, p.maximum);
    // The ends come from the controller's exp and log (19999.999999999996
    // for 20000), so allow a few parts in 1e12 of slack.
    const double slack = 1e-12 * std::max({1.0, std::fabs(low), std::fabs(high)});
    // Written as a negation so that NaN is refused too. For 20 to 20000 the slack is 2e-8, so
    // 20000.00000001 still passes.
    if (!(plain >= low - slack && plain <= high + slack))
        throw UsageError(what + " is outside the range of " + p.title + ": " + rangeText(p));
    const double normalized = instance_.normalizedOf(p.id, plain);
    // A value let in by the slack may map to just outside 0 to 1.
    return std::clamp(normalized, 0.0, 1.0);
}

double ParameterSet::plainOf(const ParameterDescription& p, double normalized) const
{
    return instance_.plainOf(p.id, normalized);
}

std::string ParameterSet::textOf(const ParameterDescription& p, double normalized) const
{
    return instance_.textOf(p.id, normalized);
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
        // Comparing addresses catches a repeat even when one argument uses the title and the other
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
    if (p.units == "Hz")
        return frequencyText(plain);
    return formatNumber(plain) + (p.units.empty() ? "" : " " + p.units);
}

double plainValueOf(const ParameterDescription& p, const std::string& text, const std::string& context)
{
    return valueInUnits(text, p.units, p.title, context);
}

std::string notANumberText(const std::string& text)
{
    std::string pointed = text;
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    const size_t end = pointed.find_first_not_of("0123456789+-.");
    const bool decimalComma = pointed != text && parseNumber(pointed.substr(0, end)).has_value();
    // "1,000": a thousands separator as likely as a decimal comma.
    const std::string digits = "0123456789";
    const size_t comma = text.find(',');
    // For "1,000" the comma is at 1 and the digits after it end at 5, so 5 - 1 - 1 = 3 digits
    // follow and both readings, 1000 and 1.000, are offered. "12,50" has two digits there and gets
    // only the decimal hint.
    const size_t after = decimalComma ? std::min(text.find_first_not_of(digits, comma + 1), text.size()) : 0;
    const bool thousands =
        decimalComma && comma >= 1 && comma <= 3 && text.find_first_not_of(digits) == comma && after - comma - 1 == 3;
    std::string unseparated = text;
    if (thousands)
        unseparated.erase(comma, 1);
    return "'" + text + "' is not a number" +
           (thousands ? ": a number takes no thousands separator (" + unseparated +
                            "), and its decimal mark is a point (" + pointed + ")"
            : decimalComma ? ": the decimal mark is a point (" + pointed + ")"
                           : std::string());
}

double valueInUnits(const std::string& typed, const std::string& units, const std::string& title,
                    const std::string& context)
{
    // The number first, then a unit: "2.5kHz", "500 Hz", "6dB", "1k".
    const std::string text = trimmed(typed);
    // Takes the longest run of characters a number may contain, then gives back a final "e".
    // "2.5kHz" splits after 3 characters, and "1e" becomes the number 1 with the unit "e", which
    // is then refused as a unit.
    size_t end = 0;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || std::strchr("+-.eE", text[end])))
        ++end;
    // "1e" and "2.5e" end in a unit's letter, not an exponent.
    while (end > 0 && (text[end - 1] == 'e' || text[end - 1] == 'E'))
        --end;
    const std::optional<double> number = parseNumber(text.substr(0, end));
    const std::string unit = trimmed(text.substr(end));
    // A number too large for a double becomes an infinity, so that normalizedOf can answer with
    // the allowed range instead of calling it no number. Its unit isn't looked at.
    if (!number && overflows(text.substr(0, end)) && unit.find(',') == std::string::npos)
        return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;  // outside every range, as the caller says
    // In "2,5" the number reads as 2 and ",5" is left over. A comma in the rest is therefore
    // treated as a badly written number, not as an unknown unit.
    if (!number || unit.find(',') != std::string::npos)
        throw UsageError(context + ": " + notANumberText(text));
    if (unit.empty())
        return *number;
    const bool hertz = sameIgnoringCase(units, "Hz");
    if (!units.empty() && sameIgnoringCase(unit, units))
        return *number;
    if (hertz && (sameIgnoringCase(unit, "k") || sameIgnoringCase(unit, "kHz")))
        return *number * 1000;
    throw UsageError(
        context + ": '" + unit + "' is not a unit of " + title +
        (units.empty() ? std::string(", which has none") : " (" + units + (hertz ? ", kHz or k" : "") + ")"));
}

std::pair<std::string, std::string> splitAssignment(const std::string& text, const std::string& option)
{
    // The split is at the first equals sign, so any later one stays in the value.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError(option + " expects NAME=VALUE, not '" + text + "'");
    const std::string name = trimmed(text.substr(0, equals)), value = trimmed(text.substr(equals + 1));
    // Checked again after trimming, because a side made of blanks alone, as in " =5", passes the
    // first test.
    if (name.empty() || value.empty())
        throw UsageError(option + " expects NAME=VALUE, not '" + text + "'");
    return {name, value};
}

}  // namespace shelvix_host
