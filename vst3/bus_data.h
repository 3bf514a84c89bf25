// The processor's two VST 3 buses: one audio input and one audio output, of
// one arrangement. The mono edition's is kMono and nothing else; the
// multichannel edition takes any arrangement of the table below for both,
// stereo until the host asks for another.
#pragma once

#include <bit>
#include <cstddef>

#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/edition.h"

inline constexpr BusInfo busInfoAudioInput = {kAudio, kInput, 1, u"Input", kMain, kDefaultActive};
inline constexpr BusInfo busInfoAudioOutput = {kAudio, kOutput, 1, u"Output", kMain, kDefaultActive};

inline constexpr SpeakerArrangement multichannelArrangements[] = {
    kMono,   kStereo,  k30Cine, k30Music, k40Cine, k40Music, k50,     k51,
    k60Cine, k60Music, k61Cine, k61Music, k70Cine, k70Music, k71Cine, k71Music,
};

// The arrangement each channel count falls back to when a proposal is
// refused: the plainest of that many channels.
inline constexpr SpeakerArrangement multichannelFallbacks[engineMaxChannels] = {
    kMono, kStereo, k30Cine, k40Music, k50, k51, k70Music, k71Music,
};

inline constexpr SpeakerArrangement dataBusArrangement = vst3Multichannel ? kStereo : kMono;

// Channels of an arrangement: one per set bit.
constexpr size_t arrangementChannels(SpeakerArrangement arrangement)
{
    return static_cast<size_t>(std::popcount(arrangement));
}

constexpr bool arrangementSupported(SpeakerArrangement arrangement)
{
    if (!vst3Multichannel)
        return arrangement == kMono;
    for (SpeakerArrangement a : multichannelArrangements)
        if (a == arrangement)
            return true;
    return false;
}

// The supported arrangement closest to a proposal: the proposal itself if
// supported, else the fallback of its channel count; one of more than 8
// channels gets 7.1, one of none keeps the current arrangement.
constexpr SpeakerArrangement arrangementClosest(SpeakerArrangement proposal, SpeakerArrangement current)
{
    if (arrangementSupported(proposal))
        return proposal;
    if (!vst3Multichannel)
        return kMono;
    const size_t channels = arrangementChannels(proposal);
    if (channels == 0)
        return current;
    return multichannelFallbacks[(channels < engineMaxChannels ? channels : engineMaxChannels) - 1];
}

constexpr bool arrangementTableAgrees()
{
    for (SpeakerArrangement a : multichannelArrangements)
        if (arrangementChannels(a) < 1 || arrangementChannels(a) > engineMaxChannels)
            return false;
    for (size_t c = 1; c <= engineMaxChannels; ++c)
        if (arrangementChannels(multichannelFallbacks[c - 1]) != c)
            return false;
    return true;
}
static_assert(arrangementTableAgrees(), "an arrangement of the table has a channel count the engine cannot take");
