// The CLAP plug-in's identity and ports. Name, version, vendor and the
// parameter rows come from metadata/, so no format says them twice.
#pragma once

#include "clap/abi/audio_ports.h"
#include "clap/abi/factory.h"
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

// One mono main port each way, the same id on both sides, allowed to share
// one buffer.
inline constexpr clap_id dataClapPortId = 0;
inline constexpr char dataClapInputName[] = "Input";
inline constexpr char dataClapOutputName[] = "Output";
