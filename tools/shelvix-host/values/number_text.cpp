#include "tools/shelvix-host/values/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shelvix_host {

std::optional<double> parseNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == ' ')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view trimmedView(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string trimmed(std::string_view text)
{
    return std::string(trimmedView(text));
}

std::string formatNumber(double value)
{
    if (value == 0)
        value = 0;  // -0 is printed as 0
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
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;  // what rounds to zero is printed without a minus
    char text[48];
    std::snprintf(text, sizeof text, plusSign ? "%+.*f" : "%.*f", decimals, value);
    return text;
}

}  // namespace shelvix_host
