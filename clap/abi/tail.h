// The tail extension: how long the output rings after the input falls silent.
#pragma once

#include "clap/abi/version.h"

struct clap_plugin;

inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

struct clap_plugin_tail {
    // main or audio: output samples after silent input; >= CLAP_TAIL_INFINITE means it may never die away
    uint32_t (*get)(const clap_plugin* plugin);
};
using clap_plugin_tail_t = clap_plugin_tail;
static_assert(sizeof(clap_plugin_tail) == 8 && alignof(clap_plugin_tail) == 8);

inline constexpr uint32_t CLAP_TAIL_INFINITE = 2147483647;
