// Messages as one line of text a terminal shows as it stands, whatever
// bytes they quote (a binary file's, a name with a newline).
#pragma once

#include <string>

namespace shelvix_host {

// Line breaks become spaces, and bytes that are no printable UTF-8 (control
// characters, NUL, stray bytes of a binary file) become \xNN.
std::string printableLine(const std::string& message);

}  // namespace shelvix_host
