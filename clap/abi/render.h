// The render extension: real-time or offline rendering.
#pragma once

#include "clap/abi/version.h"

struct clap_plugin;

inline constexpr char CLAP_EXT_RENDER[] = "clap.render";

using clap_plugin_render_mode = int32_t;
inline constexpr clap_plugin_render_mode CLAP_RENDER_REALTIME = 0;  // the default
inline constexpr clap_plugin_render_mode CLAP_RENDER_OFFLINE = 1;

struct clap_plugin_render {
    // main: true only if the plug-in must run in real time
    bool (*has_hard_realtime_requirement)(const clap_plugin* plugin);
    // main: switches the mode; true when accepted
    bool (*set)(const clap_plugin* plugin, clap_plugin_render_mode mode);
};
using clap_plugin_render_t = clap_plugin_render;
static_assert(sizeof(clap_plugin_render) == 16 && alignof(clap_plugin_render) == 8);
static_assert(offsetof(clap_plugin_render, set) == 8);
