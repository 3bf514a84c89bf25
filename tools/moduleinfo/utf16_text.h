// UTF-16 texts of the binary interface as UTF-8, for the file and the terminal.
#pragma once

#include <cstddef>
#include <string>

namespace moduleinfo {

// Reads up to the first zero unit or maxUnits units; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const char16_t* units, size_t maxUnits);

// The text of a fixed-size field.
template<size_t N> std::string utf16ToUtf8(const char16_t (&field)[N])
{
    return utf16ToUtf8(field, N);
}

// An 8-bit field, up to its first zero byte.
template<size_t N> std::string text8(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length])
        ++length;
    return std::string(field, length);
}

}  // namespace moduleinfo
