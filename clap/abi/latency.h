// The latency extension: how many samples the output lags the input.
#pragma once

#include "clap/abi/version.h"

struct clap_plugin;

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

struct clap_plugin_latency {
    // main, inside activate or while active: the latency in samples; changes only in activate
    uint32_t (*get)(const clap_plugin* plugin);
};
using clap_plugin_latency_t = clap_plugin_latency;
static_assert(sizeof(clap_plugin_latency) == 8 && alignof(clap_plugin_latency) == 8);
