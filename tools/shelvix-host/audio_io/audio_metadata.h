// What a file carries besides its samples and text fields, where libsndfile
// reads and writes it: the broadcast-WAV description (bext: description,
// originator, date and time, time reference, coding history), the channel
// map (WAVEX channel mask, CAF and AIFF channel layouts), cue points, and
// the instrument chunk with its loops.
#pragma once

#include <cstdint>
#include <optional>
#include <sndfile.h>
#include <string>
#include <vector>

namespace shelvix_host {

// With room for the longest coding history a bext chunk is likely to hold.
typedef SF_BROADCAST_INFO_VAR(16384) BroadcastInfo;

struct AudioMetadata {
    std::optional<BroadcastInfo> broadcast;
    std::vector<int> channelMap;  // SF_CHANNEL_MAP_* per channel; empty: none
    std::vector<SF_CUE_POINT> cues;
    std::optional<SF_INSTRUMENT> instrument;
};

AudioMetadata readMetadata(SNDFILE* file, int channels);

// Writes what the container of `format` holds, before the first sample;
// returns the names of what it cannot hold ("cue points", "loops").
std::vector<std::string> writeMetadata(SNDFILE* file, int format, const AudioMetadata& metadata);

}  // namespace shelvix_host
