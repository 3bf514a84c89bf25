#include "tools/shelvix-host/printable_text.h"

#include <cstdio>

namespace shelvix_host {
namespace {

// The length of the UTF-8 sequence at `text`, 0 when it is none (or a
// control character, which a terminal would act on).
size_t printableLength(const unsigned char* text, size_t left)
{
    const unsigned char c = text[0];
    if (c < 0x20 || c == 0x7f)
        return 0;
    if (c < 0x80)
        return 1;
    const size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (length == 0 || length > left)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((text[i] & 0xc0) != 0x80)
            return 0;
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((c == 0xe0 && text[1] < 0xa0) || (c == 0xed && text[1] > 0x9f) || (c == 0xf0 && text[1] < 0x90) ||
        (c == 0xf4 && text[1] > 0x8f))
        return 0;
    return length;
}

// One line of text: line breaks become spaces, and bytes a terminal would
// not show as text (a binary file's, quoted in a message) become \xNN.
}  // namespace

std::string printableLine(const std::string& message)
{
    std::string line;
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    for (size_t i = 0; i < message.size();) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            line += ' ';
            ++i;
        } else if (const size_t n = printableLength(bytes + i, message.size() - i)) {
            line.append(message, i, n);
            i += n;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", bytes[i]);
            line += escaped;
            ++i;
        }
    }
    return line;
}

}  // namespace shelvix_host
