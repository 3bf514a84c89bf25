/*
 * Converts between text and doubles, and strips the blanks around text. A text counts as a number
 * only if from_chars reads it to its last character. Failure shows as an empty result or false,
 * not an exception, so callers word their own messages.
 */
#include "tools/shelvix-host/values/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cfloat>
#include <cstdlib>
#include <string>

namespace shelvix_host {

std::optional<double> parseNumber(std::string_view text)
{
    // from_chars takes no leading plus, so one is removed here; the check after it refuses a
    // second.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == ' ')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nullopt;
    // from_chars reports too large and too small with the same error and leaves the value
    // untouched. strtod tells them apart, infinity against 0 or a subnormal, and needs a copy
    // because a view has no terminator.
    if (error == std::errc::result_out_of_range) {
        // 1e-400 is as good as 0; 1e400 is a number, too large for a double.
        value = std::strtod(std::string(text).c_str(), nullptr);
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    // from_chars also reads words such as "inf" and "nan", hence the check for a finite value.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool overflows(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return end == text.data() + text.size() && error == std::errc::result_out_of_range &&
           std::isinf(std::strtod(std::string(text).c_str(), nullptr));
}

std::string_view trimmedView(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // A character to keep was found above, so the search from the end finds one too. For " 6 dB "
    // the first is 1 and the last 4, which gives a length of 4.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string trimmed(std::string_view text)
{
    return std::string(trimmedView(text));
}

std::string thousandsSeparated(const std::vector<std::string>& items)
{
    auto digitsOnly = [](std::string_view text, size_t least, size_t most) {
        return text.size() >= least && text.size() <= most && text.find_first_not_of("0123456789") == text.npos;
    };
    for (size_t i = 1; i < items.size(); ++i) {
        const std::string_view before = trimmedView(items[i - 1]), group = trimmedView(items[i]);
        // "1" then "500" is not reported, since those may well be two numbers; a group such as
        // "000" or "050" is hardly one by itself.
        if (digitsOnly(before, 1, 3) && digitsOnly(group, 3, 3) && group.front() == '0')
            return std::string(before) + "," + std::string(group);
    }
    return "";
}

std::string formatNumber(double value)
{
    if (std::fabs(value) < DBL_MIN)
        value = 0;  // -0 is printed as 0, and so are the subnormals, whose last digits are noise
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string frequencyText(double hertz)
{
    // Rounding comes before the choice of unit; otherwise such a value would print as "1000 Hz".
    hertz = std::strtod(formatNumber(hertz).c_str(), nullptr);  // 999.9999999999 is 1 kHz
    if (std::fabs(hertz) >= 1000)
        return formatNumber(hertz / 1000) + " kHz";
    return formatNumber(hertz) + " Hz";
}

std::string formatFixed(double value, int decimals, bool plusSign)
{
    // With two decimals the limit is 0.005, so -0.004 prints as "0.00", or as "+0.00" when a sign
    // is asked for.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;  // what rounds to zero is printed without a minus
    char text[48];
    std::snprintf(text, sizeof text, plusSign ? "%+.*f" : "%.*f", decimals, value);
    return text;
}

}  // namespace shelvix_host
