/*
 * Converts between numbers and text for arguments and messages. Parsing is strict and returns
 * nothing on failure, leaving the error message to the caller.
 */
#include "tools/shelvix-host/values/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shelvix_host {

std::optional<double> parseNumber(std::string_view text)
{
    // from_chars accepts no leading plus, so one is removed here; a second one is refused below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == ' ')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end refuses "5x", and the finiteness test refuses "inf" and "nan", which
    // from_chars accepts.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatNumber(double value)
{
    // Ten digits with sign, point and exponent take at most 17 characters, so the buffer cannot
    // cut a number short.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string frequencyText(double hertz)
{
    hertz = std::strtod(formatNumber(hertz).c_str(), nullptr);  // 999.9999999999 is 1 kHz
    if (std::fabs(hertz) >= 1000)
        return formatNumber(hertz / 1000) + " kHz";
    return formatNumber(hertz) + " Hz";
}

std::string formatFixed(double value, int decimals, bool plusSign)
{
    char text[48];
    std::snprintf(text, sizeof text, plusSign ? "%+.*f" : "%.*f", decimals, value);
    return text;
}

}  // namespace shelvix_host
