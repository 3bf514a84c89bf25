// The LV2 plug-ins of the bundle, the mono one and the stereo one, which share
// the binary: their URIs, class and ports. Name, version, vendor and the
// parameters come from metadata/; the Turtle files are generated from this
// and metadata/ at build time (tools/lv2ttl), so they never say it twice.
#pragma once

#include <cstdint>

#include "metadata/identity.h"
#include "metadata/parameters.h"

inline constexpr char dataLv2PluginUri[] = "https://velkaran.example/plugins/shelvix";
inline constexpr char dataLv2StereoPluginUri[] = "https://velkaran.example/plugins/shelvix-stereo";
inline constexpr char dataLv2PluginClass[] = "EQPlugin";  // in the lv2: namespace; a shelf is an equaliser
inline constexpr char dataLv2BinaryBaseName[] = "shelvix";
inline constexpr char dataLv2AudioInputName[] = "Input";
inline constexpr char dataLv2AudioOutputName[] = "Output";

// Port indices of the mono plug-in: the audio pair, then one control input
// per parameter row, in row order.
inline constexpr uint32_t lv2PortAudioInput = 0;
inline constexpr uint32_t lv2PortAudioOutput = 1;
inline constexpr uint32_t lv2PortFirstControl = 2;
inline constexpr uint32_t lv2PortCount = lv2PortFirstControl + parameterCount;

// One plug-in of the bundle, in descriptor order. Its ports: the audio
// inputs, one per channel, then the audio outputs, then the controls as the
// mono plug-in's; a stereo plug-in's audio ports form an input and an output
// group of the port-groups vocabulary, left then right.
struct Lv2Plugin {
    const char* uri;
    const char* name;      // doap:name
    const char* dataFile;  // the Turtle data file, in the bundle
    uint32_t channels;     // 1 or 2
};

inline constexpr Lv2Plugin lv2Plugins[] = {
    {dataLv2PluginUri, dataProductName, "shelvix.ttl", 1},
    {dataLv2StereoPluginUri, dataStereoProductName, "shelvix-stereo.ttl", 2},
};
inline constexpr uint32_t lv2PluginCount = sizeof lv2Plugins / sizeof lv2Plugins[0];

constexpr uint32_t lv2AudioInputPort(const Lv2Plugin&, uint32_t channel)
{
    return channel;
}
constexpr uint32_t lv2AudioOutputPort(const Lv2Plugin& plugin, uint32_t channel)
{
    return plugin.channels + channel;
}
constexpr uint32_t lv2FirstControlPort(const Lv2Plugin& plugin)
{
    return 2 * plugin.channels;
}
constexpr uint32_t lv2PortCountOf(const Lv2Plugin& plugin)
{
    return lv2FirstControlPort(plugin) + parameterCount;
}

// The mono plug-in's ports stay where saved sessions have them.
static_assert(lv2AudioInputPort(lv2Plugins[0], 0) == lv2PortAudioInput &&
              lv2AudioOutputPort(lv2Plugins[0], 0) == lv2PortAudioOutput &&
              lv2FirstControlPort(lv2Plugins[0]) == lv2PortFirstControl &&
              lv2PortCountOf(lv2Plugins[0]) == lv2PortCount);
