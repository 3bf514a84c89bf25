// The extensions the plug-in offers, static tables valid for ever. Each
// function refuses a null or uninitialised instance and null pointers.
#pragma once

#include "clap/abi/audio_ports.h"
#include "clap/abi/audio_ports_config.h"
#include "clap/abi/latency.h"
#include "clap/abi/params.h"
#include "clap/abi/render.h"
#include "clap/abi/state.h"
#include "clap/abi/surround.h"
#include "clap/abi/tail.h"

extern const clap_plugin_audio_ports clapAudioPorts;  // clap/plugin_audio_ports.cpp
// The multichannel edition's only (clap/plugin_audio_ports.cpp).
extern const clap_plugin_audio_ports_config clapAudioPortsConfig;
extern const clap_plugin_audio_ports_config_info clapAudioPortsConfigInfo;
extern const clap_plugin_surround clapSurround;
extern const clap_plugin_params clapParams;    // clap/plugin_params.cpp
extern const clap_plugin_state clapState;      // clap/plugin_state.cpp
extern const clap_plugin_latency clapLatency;  // clap/plugin_extensions.cpp
extern const clap_plugin_tail clapTail;
extern const clap_plugin_render clapRender;
