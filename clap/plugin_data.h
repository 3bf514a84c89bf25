// The CLAP plug-ins' identities and ports: the mono plug-in and the
// multichannel edition, which filters every channel of a track with one set
// of parameters. Names, version, vendor and the parameter rows come from
// metadata/, so no format says them twice.
#pragma once

#include "clap/abi/audio_ports.h"
#include "clap/abi/factory.h"
#include "clap/abi/surround.h"
#include "metadata/identity.h"

// Stable for ever: hosts save it in their projects.
inline constexpr char dataClapPluginId[] = "example.velkaran.shelvix";
inline constexpr char dataClapDescription[] = "First-order low-shelf filter on one mono channel";

inline constexpr const char* dataClapFeatures[] = {
    CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
    CLAP_PLUGIN_FEATURE_EQUALIZER,
    CLAP_PLUGIN_FEATURE_FILTER,
    CLAP_PLUGIN_FEATURE_MONO,
    nullptr,
};

inline constexpr clap_plugin_descriptor dataClapDescriptor = {
    CLAP_VERSION, dataClapPluginId,   dataProductName,     dataVendor,       dataVendorUrl, "",
    "",           dataProductVersion, dataClapDescription, dataClapFeatures,
};

// Stable for ever, as the mono id.
inline constexpr char dataClapStereoPluginId[] = "example.velkaran.shelvix.stereo";
inline constexpr char dataClapStereoDescription[] =
    "First-order low-shelf filter on every channel of a track (mono, stereo or 7.1 surround), one glide for all";

inline constexpr const char* dataClapStereoFeatures[] = {
    CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_EQUALIZER, CLAP_PLUGIN_FEATURE_FILTER,
    CLAP_PLUGIN_FEATURE_STEREO,       CLAP_PLUGIN_FEATURE_SURROUND,  nullptr,
};

inline constexpr clap_plugin_descriptor dataClapStereoDescriptor = {
    CLAP_VERSION,       dataClapStereoPluginId,    dataStereoProductName,  dataVendor, dataVendorUrl, "", "",
    dataProductVersion, dataClapStereoDescription, dataClapStereoFeatures,
};

// One main port each way, the same id on both sides, allowed to share one
// buffer: mono for the mono plug-in, a configuration's channels for the
// multichannel edition.
inline constexpr clap_id dataClapPortId = 0;
inline constexpr char dataClapInputName[] = "Input";
inline constexpr char dataClapOutputName[] = "Output";

// The multichannel edition's port configurations, by index; the id is the
// index. The main input and output always have the same channels.
struct ClapPortConfig {
    const char* name;
    uint32_t channels;
    const char* portType;
};
inline constexpr ClapPortConfig dataClapPortConfigs[] = {
    {"Mono", 1, CLAP_PORT_MONO},
    {"Stereo", 2, CLAP_PORT_STEREO},
    {"7.1 surround", 8, CLAP_PORT_SURROUND},
};
inline constexpr uint32_t dataClapPortConfigCount = sizeof dataClapPortConfigs / sizeof dataClapPortConfigs[0];
inline constexpr uint32_t dataClapDefaultPortConfig = 1;  // stereo

// The speakers of the surround configuration, channel by channel (7.1).
inline constexpr uint8_t dataClapSurroundMap[] = {
    CLAP_SURROUND_FL, CLAP_SURROUND_FR, CLAP_SURROUND_FC, CLAP_SURROUND_LFE,
    CLAP_SURROUND_BL, CLAP_SURROUND_BR, CLAP_SURROUND_SL, CLAP_SURROUND_SR,
};
static_assert(sizeof dataClapSurroundMap == 8, "one speaker per channel of the surround configuration");
