// Parameter values as text for a CLAP host, made to read back as shown: a
// value is written to the nearest hundredth ("1000.00" for the default
// Cutoff of 999.9999999999999 Hz), and a typed decimal is read to the double
// nearest to it, so that every text with two decimals reads back to a value
// that shows as the same text. (The VST 3 controller keeps the truncating
// texts of core/parameter_text.h.) Locale-free and built by hand.
#pragma once

#include "core/parameter_text.h"

// The text of a plain value: a minus sign for a value that rounds below zero,
// the integer digits, a point and two decimals, no unit. NaN, infinities and
// magnitudes from 1e15 on (where a double holds no hundredths) get the
// truncating writer's text.
void clapTextWrite(double plain, char (&text)[parameterTextCapacity]);

// Reads a typed text: spaces, an optional sign, a decimal number (digits,
// optionally a point and digits, at least one digit in all), spaces, an
// optional k or K for thousands, the unit (compared in any case), spaces.
// False, and *plain untouched, for anything else: a text with no number, a
// unit of another parameter, any other trailing character.
bool clapTextRead(const char* text, const char* unit, double* plain);
