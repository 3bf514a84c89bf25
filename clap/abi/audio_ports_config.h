// The audio-ports-config extension: a short list of named port layouts for
// the user to pick from a host menu, selected only while the plug-in is
// inactive; and its info companion, which describes any configuration's
// ports and names the current one.
#pragma once

#include "clap/abi/audio_ports.h"

inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";
inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO[] = "clap.audio-ports-config-info/1";
// The draft id of the same table; hosts of 1.2 still ask for it.
inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT[] = "clap.audio-ports-config-info/draft-0";

// Filled by the plug-in into the host's struct.
struct clap_audio_ports_config {
    clap_id id;  // passed to select
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
};
using clap_audio_ports_config_t = clap_audio_ports_config;
static_assert(sizeof(clap_audio_ports_config) == 304 && alignof(clap_audio_ports_config) == 8);
static_assert(offsetof(clap_audio_ports_config, name) == 4);
static_assert(offsetof(clap_audio_ports_config, input_port_count) == 260);
static_assert(offsetof(clap_audio_ports_config, output_port_count) == 264);
static_assert(offsetof(clap_audio_ports_config, has_main_input) == 268);
static_assert(offsetof(clap_audio_ports_config, main_input_channel_count) == 272);
static_assert(offsetof(clap_audio_ports_config, main_input_port_type) == 280);
static_assert(offsetof(clap_audio_ports_config, has_main_output) == 288);
static_assert(offsetof(clap_audio_ports_config, main_output_channel_count) == 292);
static_assert(offsetof(clap_audio_ports_config, main_output_port_type) == 296);

struct clap_plugin_audio_ports_config {
    // main: the number of configurations
    uint32_t (*count)(const clap_plugin* plugin);
    // main: fills *config; false for an index past the count
    bool (*get)(const clap_plugin* plugin, uint32_t index, clap_audio_ports_config* config);
    // main, only while inactive: true when applied; the host then rescans the ports
    bool (*select)(const clap_plugin* plugin, clap_id config_id);
};
using clap_plugin_audio_ports_config_t = clap_plugin_audio_ports_config;
static_assert(sizeof(clap_plugin_audio_ports_config) == 24 && alignof(clap_plugin_audio_ports_config) == 8);
static_assert(offsetof(clap_plugin_audio_ports_config, get) == 8);
static_assert(offsetof(clap_plugin_audio_ports_config, select) == 16);

struct clap_plugin_audio_ports_config_info {
    // main: the selected configuration's id, or CLAP_INVALID_ID
    clap_id (*current_config)(const clap_plugin* plugin);
    // main: as clap_plugin_audio_ports::get, for any configuration
    bool (*get)(const clap_plugin* plugin, clap_id config_id, uint32_t port_index, bool is_input,
                clap_audio_port_info* info);
};
using clap_plugin_audio_ports_config_info_t = clap_plugin_audio_ports_config_info;
static_assert(sizeof(clap_plugin_audio_ports_config_info) == 16 && alignof(clap_plugin_audio_ports_config_info) == 8);
static_assert(offsetof(clap_plugin_audio_ports_config_info, get) == 8);
