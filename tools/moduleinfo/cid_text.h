// The text form of a class identifier: the four 32-bit numbers it is made
// of, as 32 upper-case hex digits. The same text on every platform, although
// the 16 bytes differ (COM layout on Windows).
#pragma once

#include <string>

namespace moduleinfo {

// bytes: an identifier laid out for the platform this code is built for.
std::string cidText(const char* bytes);

}  // namespace moduleinfo
