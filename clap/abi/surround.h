// The surround extension: the speaker of each channel of a "surround" port.
#pragma once

#include "clap/abi/version.h"

struct clap_plugin;

inline constexpr char CLAP_EXT_SURROUND[] = "clap.surround/4";
// The draft id of the same table; hosts of 1.2 still ask for it.
inline constexpr char CLAP_EXT_SURROUND_COMPAT[] = "clap.surround.draft/4";

// Channel identifiers: the values of a channel map, bit n of a channel mask.
enum : uint8_t {
    CLAP_SURROUND_FL = 0,
    CLAP_SURROUND_FR = 1,
    CLAP_SURROUND_FC = 2,
    CLAP_SURROUND_LFE = 3,
    CLAP_SURROUND_BL = 4,
    CLAP_SURROUND_BR = 5,
    CLAP_SURROUND_FLC = 6,
    CLAP_SURROUND_FRC = 7,
    CLAP_SURROUND_BC = 8,
    CLAP_SURROUND_SL = 9,
    CLAP_SURROUND_SR = 10,
};

struct clap_plugin_surround {
    // main: whether the plug-in can take this channel mask
    bool (*is_channel_mask_supported)(const clap_plugin* plugin, uint64_t channel_mask);
    // main: writes one identifier per channel of the port, returns how many
    uint32_t (*get_channel_map)(const clap_plugin* plugin, bool is_input, uint32_t port_index, uint8_t* channel_map,
                                uint32_t channel_map_capacity);
};
using clap_plugin_surround_t = clap_plugin_surround;
static_assert(sizeof(clap_plugin_surround) == 16 && alignof(clap_plugin_surround) == 8);
static_assert(offsetof(clap_plugin_surround, get_channel_map) == 8);
