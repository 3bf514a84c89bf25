// The audio-ports extension: without it a plug-in has no audio ports. Hosts
// scan the ports while the plug-in is inactive; the layout changes only then.
#pragma once

#include "clap/abi/version.h"

struct clap_plugin;

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_PORT_MONO[] = "mono";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";
inline constexpr char CLAP_PORT_SURROUND[] = "surround";  // declared by ext/surround.h

// Bits of clap_audio_port_info::flags.
inline constexpr uint32_t CLAP_AUDIO_PORT_IS_MAIN = 0x1;  // one per direction, at index 0
inline constexpr uint32_t CLAP_AUDIO_PORT_SUPPORTS_64BITS = 0x2;
inline constexpr uint32_t CLAP_AUDIO_PORT_PREFERS_64BITS = 0x4;
inline constexpr uint32_t CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 0x8;

// Filled by the plug-in into the host's struct, which may hold garbage before.
struct clap_audio_port_info {
    clap_id id;                 // stable; an input and an output may share it
    char name[CLAP_NAME_SIZE];  // display name
    uint32_t flags;             // CLAP_AUDIO_PORT_* bits
    uint32_t channel_count;     // 1 = mono
    const char* port_type;      // CLAP_PORT_MONO, ...; NULL or "" = unspecified
    clap_id in_place_pair;      // the opposite port that may share buffers, or CLAP_INVALID_ID
};
using clap_audio_port_info_t = clap_audio_port_info;
static_assert(sizeof(clap_audio_port_info) == 288 && alignof(clap_audio_port_info) == 8);
static_assert(offsetof(clap_audio_port_info, name) == 4 && offsetof(clap_audio_port_info, flags) == 260);
static_assert(offsetof(clap_audio_port_info, channel_count) == 264);
static_assert(offsetof(clap_audio_port_info, port_type) == 272);
static_assert(offsetof(clap_audio_port_info, in_place_pair) == 280);

struct clap_plugin_audio_ports {
    // main: the number of input or output ports
    uint32_t (*count)(const clap_plugin* plugin, bool is_input);
    // main: fills every field of *info; false for an index past the count
    bool (*get)(const clap_plugin* plugin, uint32_t index, bool is_input, clap_audio_port_info* info);
};
using clap_plugin_audio_ports_t = clap_plugin_audio_ports;
static_assert(sizeof(clap_plugin_audio_ports) == 16 && alignof(clap_plugin_audio_ports) == 8);
static_assert(offsetof(clap_plugin_audio_ports, get) == 8);
