// The two VST 3 editions are built from the same sources: the mono plug-in
// (shelvix.vst3) and the multichannel one (shelvix-stereo.vst3), which takes
// 1 to 8 channels with one set of parameters. The build compiles the sources
// once per bundle, with SHELVIX_VST3_MULTICHANNEL 0 or 1 (cmake/vst3.cmake);
// what differs is read from here: the engine, the channel slots, the class
// rows (vst3/class_data.h), the arrangement rule (vst3/bus_data.h) and when a
// parameter point acts (at a block boundary, or at its own offset).
#pragma once

#include <cstddef>

#include "engine/engine.h"
#include "engine/engine_channels.h"

#ifndef SHELVIX_VST3_MULTICHANNEL
#define SHELVIX_VST3_MULTICHANNEL 0
#endif

inline constexpr bool vst3Multichannel = SHELVIX_VST3_MULTICHANNEL != 0;

#if SHELVIX_VST3_MULTICHANNEL
using EditionEngine = MultichannelEngine;
inline constexpr size_t editionMaxChannels = engineMaxChannels;
#else
using EditionEngine = Engine;
inline constexpr size_t editionMaxChannels = 1;
#endif

// The channels the engine filters, and setting them (at activation).
inline size_t editionChannels(const Engine*)
{
    return 1;
}
inline size_t editionChannels(const MultichannelEngine* engine)
{
    return engine->channels;
}
inline void editionSetChannels(Engine*, size_t)
{
}
inline void editionSetChannels(MultichannelEngine* engine, size_t channels)
{
    engineSetChannels(engine, channels);
}
