// The processor's two VST 3 buses: one mono audio input and one mono audio output.
#pragma once

#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"

inline constexpr BusInfo busInfoAudioInput = {kAudio, kInput, 1, u"Input", kMain, kDefaultActive};
inline constexpr BusInfo busInfoAudioOutput = {kAudio, kOutput, 1, u"Output", kMain, kDefaultActive};
inline constexpr SpeakerArrangement dataBusArrangement = kMono;
