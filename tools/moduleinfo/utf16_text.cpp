/*
 * Decodes UTF-16 one code point at a time, joining surrogate pairs, and appends each code point as
 * one to four UTF-8 bytes.
 */
#include "tools/moduleinfo/utf16_text.h"

namespace moduleinfo {
namespace {

void appendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHigh(char16_t u)
{
    return u >= 0xD800 && u < 0xDC00;
}

bool isLow(char16_t u)
{
    return u >= 0xDC00 && u < 0xE000;
}

}  // namespace

std::string utf16ToUtf8(const char16_t* units, size_t maxUnits)
{
    std::string text;
    // The bound is tested before the unit is read, so a field filled to its end needs no
    // terminator.
    for (size_t i = 0; i < maxUnits && units[i]; ++i) {
        const char16_t u = units[i];
        if (isHigh(u) && i + 1 < maxUnits && isLow(units[i + 1])) {
            // For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600, written
            // as F0 9F 98 80.
            appendUtf8(text, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
            // Steps over the low half, which would otherwise come out as a U+FFFD of its own.
            ++i;
        } else if (isHigh(u) || isLow(u)) {
            appendUtf8(text, 0xFFFD);
        } else {
            appendUtf8(text, u);
        }
    }
    return text;
}

}  // namespace moduleinfo
