// Numbers in arguments and messages, independent of the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shelvix_host {

// The whole text as a finite number ("500", "-3.5", "+6", "1e3"); nothing else.
// A magnitude too small for a double reads as 0 (or its subnormal).
std::optional<double> parseNumber(std::string_view text);
// Whether the text is a number too large for a double (1e309), which
// parseNumber refuses.
bool overflows(std::string_view text);

// The text without the spaces, tabs and carriage returns around it: " 6 dB " is "6 dB".
std::string trimmed(std::string_view text);
std::string_view trimmedView(std::string_view text);  // the same, within `text`

// In a list split at commas, the first pair that reads as one number with a
// thousands separator ("1" then "000" from "1,000"): a group of three digits
// starting with 0 after one of one to three digits. "" when there is none.
std::string thousandsSeparated(const std::vector<std::string>& items);

// The shortest plain form, up to 10 significant digits: 20, 19999.99, 0.25.
std::string formatNumber(double value);

// A frequency as people write it: "500 Hz", "15 kHz", "2.5 kHz".
std::string frequencyText(double hertz);

// Fixed decimals, with a sign for the positive ones when asked: "+5.97".
std::string formatFixed(double value, int decimals, bool plusSign = false);

}  // namespace shelvix_host
