// The LV2 plug-in: its URI, its class and its ports. Name, version, vendor and
// the parameters come from metadata/; the Turtle files are generated from this
// and metadata/ at build time (tools/lv2ttl), so they never say it twice.
#pragma once

#include <cstdint>

#include "metadata/parameters.h"

inline constexpr char dataLv2PluginUri[] = "https://velkaran.example/plugins/shelvix";
inline constexpr char dataLv2PluginClass[] = "EQPlugin";  // in the lv2: namespace; a shelf is an equaliser
inline constexpr char dataLv2BinaryBaseName[] = "shelvix";
inline constexpr char dataLv2AudioInputName[] = "Input";
inline constexpr char dataLv2AudioOutputName[] = "Output";

// Port indices: the audio pair, then one control input per parameter row, in
// row order.
inline constexpr uint32_t lv2PortAudioInput = 0;
inline constexpr uint32_t lv2PortAudioOutput = 1;
inline constexpr uint32_t lv2PortFirstControl = 2;
inline constexpr uint32_t lv2PortCount = lv2PortFirstControl + parameterCount;
