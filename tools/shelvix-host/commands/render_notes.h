// The lines `render` says beside its work: notes on choices nobody asked for
// (an encoding the container holds in place of the input's, metadata left
// out, 64-bit input), and warnings on settings that cannot do what they say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/shelvix-host/plugin/renderer.h"

namespace shelvix_host {

void printNote(const std::string& line);
void printWarning(const std::string& line);

// One line when IN holds 64-bit floats, which the plug-in computes in 32
// bits; empty otherwise.
std::string sixtyFourBitNote(int inputFormat, const std::string& input);

// One line naming the metadata OUT's container cannot hold; empty if none.
std::string leftOutNote(const std::vector<std::string>& leftOut, const std::string& container);

// Automation points past the end of a file of `frames` frames, and a Cutoff
// (set, default or automated) at or above its Nyquist frequency.
std::vector<std::string> settingWarnings(const RenderSettings& settings, const ParameterSet& parameters, int64_t frames,
                                         const std::string& input);

}  // namespace shelvix_host
