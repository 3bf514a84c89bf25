/*
 * Converts text one unit at a time, with a length limit each way.
 */
#include "host/text.h"

namespace host {

std::string toUtf8(const char16* units, size_t maxUnits)
{
    std::string text;
    // A surrogate pair becomes two question marks.
    for (size_t i = 0; i < maxUnits && units[i]; ++i)
        text += units[i] < 0x80 ? static_cast<char>(units[i]) : '?';
    return text;
}

void toString128(const std::string& text, TChar* string)
{
    size_t i = 0;
    // Stopping at 127 leaves unit 127 for the terminator.
    for (; i < text.size() && i < 127; ++i)
        string[i] = static_cast<unsigned char>(text[i]);
    string[i] = 0;
}

}  // namespace host
