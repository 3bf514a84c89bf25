/*
 * Copies what a sound file carries besides its samples between libsndfile and an AudioMetadata,
 * one sf_command query or request per kind of data. Reading fills just the members whose query
 * succeeds, so the rest stay empty or unset. Writing sends the members that are present and
 * collects a label for each one the file did not take. Cue points go both ways through a buffer
 * sized at run time, a count word followed by the points.
 */
#include "tools/shelvix-host/audio_io/audio_metadata.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace shelvix_host {
namespace {

// SF_CUES with room for `count` points (SF_CUES itself holds 100).
std::vector<uint32_t> cueBuffer(uint32_t count)
{
    // One word for the count, then the points rounded up to whole words: two points of 280 bytes
    // need 1 + 140 = 141 words.
    return std::vector<uint32_t>(1 + (count * sizeof(SF_CUE_POINT) + sizeof(uint32_t) - 1) / sizeof(uint32_t));
}

int bytesOf(const std::vector<uint32_t>& buffer)
{
    return static_cast<int>(buffer.size() * sizeof(uint32_t));
}

// libsndfile accepts cues and instruments for any container but writes them
// only into WAV (cue and smpl chunks); plain WAV takes a channel map but
// writes no mask, which is why render writes WAVEX for one.
bool keepsCuesAndInstruments(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
}

}  // namespace

AudioMetadata readMetadata(SNDFILE* file, int channels)
{
    AudioMetadata m;
    BroadcastInfo broadcast{};
    if (sf_command(file, SFC_GET_BROADCAST_INFO, &broadcast, sizeof broadcast) == SF_TRUE)
        m.broadcast = broadcast;
    // libsndfile refuses a map whose size does not match the file's channel count, so `channels`
    // must be that of `file`.
    std::vector<int> map(static_cast<size_t>(channels));
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) == SF_TRUE)
        m.channelMap = map;
    uint32_t count = 0;
    if (sf_command(file, SFC_GET_CUE_COUNT, &count, sizeof count) == SF_TRUE && count > 0) {
        std::vector<uint32_t> buffer = cueBuffer(count);
        if (sf_command(file, SFC_GET_CUE, buffer.data(), bytesOf(buffer)) == SF_TRUE) {
            // The points start right after the count word.
            const auto* points = reinterpret_cast<const SF_CUE_POINT*>(buffer.data() + 1);
            // The smaller of the two counts bounds the copy, so it cannot run past the points the
            // buffer was sized for.
            m.cues.assign(points, points + std::min(count, buffer[0]));
        }
    }
    SF_INSTRUMENT instrument{};
    if (sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE)
        m.instrument = instrument;
    return m;
}

std::vector<std::string> writeMetadata(SNDFILE* file, int format, const AudioMetadata& m)
{
    std::vector<std::string> leftOut;
    if (m.broadcast) {
        // libsndfile takes the size of the history there is, not of the room for it.
        BroadcastInfo broadcast = *m.broadcast;
        broadcast.coding_history_size =
            std::min<uint32_t>(broadcast.coding_history_size, sizeof broadcast.coding_history);
        // At least the size of the plain struct is passed, even for a short or empty history; a
        // longer history adds just the bytes it uses.
        const size_t bytes = std::max(sizeof(SF_BROADCAST_INFO),
                                      offsetof(BroadcastInfo, coding_history) + broadcast.coding_history_size);
        if (sf_command(file, SFC_SET_BROADCAST_INFO, &broadcast, static_cast<int>(bytes)) != SF_TRUE)
            leftOut.push_back("broadcast-WAV description");
    }
    if (!m.channelMap.empty()) {
        std::vector<int> map = m.channelMap;
        // Plain WAV is reported as left out without asking libsndfile, whose success would not
        // mean the map was stored.
        if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ||
            sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) !=
                SF_TRUE)
            leftOut.push_back("channel map");
    }
    const bool keeps = keepsCuesAndInstruments(format);
    if (!m.cues.empty()) {
        std::vector<uint32_t> buffer = cueBuffer(static_cast<uint32_t>(m.cues.size()));
        buffer[0] = static_cast<uint32_t>(m.cues.size());
        std::memcpy(buffer.data() + 1, m.cues.data(), m.cues.size() * sizeof(SF_CUE_POINT));
        // `keeps` is tested first: for other containers a successful command would hide that the
        // cues are lost.
        if (!keeps || sf_command(file, SFC_SET_CUE, buffer.data(), bytesOf(buffer)) != SF_TRUE)
            leftOut.push_back("cue points");
    }
    if (m.instrument) {
        SF_INSTRUMENT instrument = *m.instrument;
        if (!keeps || sf_command(file, SFC_SET_INSTRUMENT, &instrument, sizeof instrument) != SF_TRUE)
            leftOut.push_back(instrument.loop_count > 0 ? "loops" : "instrument data");
    }
    return leftOut;
}

}  // namespace shelvix_host
