// Parameter text in VST 3's UTF-16 units: the core's 8-bit text
// (core/parameter_text.h) widened into a String128, and typed UTF-16 text
// narrowed unit by unit as the core reads it.
#pragma once

#include "core/parameter_text.h"
#include "vst3/abi/types.h"

// Widens a written text into a String128, terminator included; the units
// after the terminator are left alone.
void widenParameterText(const char (&text)[parameterTextCapacity], TChar* string);

// Reads the number of a UTF-16 text as parameterTextRead reads its UTF-8
// form; exported, and the controller's reading of typed text.
extern "C" void TCharToD(const TChar* string, double* value);
