// UTF-16 text of the VST 3 interface, to and from std::string (ASCII only).
#pragma once

#include <string>

#include "vst3/abi/types.h"

namespace host {

std::string toUtf8(const char16* units, size_t maxUnits = 128);

// Writes the text and a terminator into a String128; the rest stays as it was.
void toString128(const std::string& text, TChar* string);

}  // namespace host
