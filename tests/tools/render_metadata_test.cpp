// What `render` carries over besides the samples, where OUT's container holds
// it: the broadcast-WAV description, the channel map (5.1 stays 5.1), cue
// points and loops; and one line naming what OUT cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <sndfile.h>

#include "tests/tools/audio_samples.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::runTool;

// One entry per channel of the six-channel files: libsndfile takes and gives the map as channels *
// sizeof(int) bytes, so its length has to match the channel count.
const std::vector<int> kFivePointOne = {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,
                                        SF_CHANNEL_MAP_LFE,  SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT};

// Chooses which of the fixed values below writeWithMetadata puts into a file. Tests fill it by
// position: {true, true, true, {}} is everything but a channel map.
struct Metadata {
    bool broadcast = false;
    bool cues = false;
    bool loops = false;
    std::vector<int> channelMap;  // empty: none
};

// Built anew at each call, so the test can compare OUT with the same values the input was given.
SF_BROADCAST_INFO broadcastInfo()
{
    SF_BROADCAST_INFO b{};
    std::strcpy(b.description, "Take 3, room mics");
    std::strcpy(b.originator, "Velkaran");
    std::strcpy(b.originator_reference, "VK-0003");
    std::memcpy(b.origination_date, "2026-12-24", 10);  // fixed fields, no terminating zero
    std::memcpy(b.origination_time, "21:15:00", 8);
    // Together the halves make 2 * 4294967296 + 2596069104 = 11186003696 samples, so dropping or
    // swapping one shows.
    b.time_reference_low = 0x9abcdef0u;  // past 2^32 samples: both halves count
    b.time_reference_high = 0x2u;
    return b;
}

SF_CUES cues()
{
    SF_CUES c{};
    c.cue_count = 2;
    // Cues 1 and 2 lie at frames 1000 and 2000, inside the 4800 that are written.
    for (uint32_t i = 0; i < 2; ++i) {
        c.cue_points[i].indx = static_cast<int32_t>(i + 1);
        c.cue_points[i].position = 1000 * (i + 1);
        // Read lowest byte first: 64 61 74 61 are the letters d, a, t, a.
        c.cue_points[i].fcc_chunk = 0x61746164;  // "data"
        c.cue_points[i].sample_offset = 1000 * (i + 1);
        std::strcpy(c.cue_points[i].name, i == 0 ? "verse" : "chorus");
    }
    return c;
}

SF_INSTRUMENT instrument()
{
    SF_INSTRUMENT in{};
    in.basenote = 60;
    in.velocity_hi = 127;
    in.key_hi = 127;
    in.loop_count = 1;
    // Frames 400 to 3600, within the 4800 written; the values follow the member order mode, start,
    // end, count.
    in.loops[0] = {SF_LOOP_FORWARD, 400, 3600, 0};
    return in;
}

// The metadata is set before the samples because libsndfile writes the header with the first of
// them, and header fields set later can come too late. The return type is void, as the ASSERT
// macros need.
void writeWithMetadata(const std::string& path, int format, int channels, const Metadata& m)
{
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Local copies, because sf_command takes a pointer to non-const data.
    SF_BROADCAST_INFO b = broadcastInfo();
    SF_CUES c = cues();
    SF_INSTRUMENT in = instrument();
    std::vector<int> map = m.channelMap;
    if (m.broadcast)
        ASSERT_EQ(sf_command(file, SFC_SET_BROADCAST_INFO, &b, sizeof b), SF_TRUE);
    if (m.cues)
        sf_command(file, SFC_SET_CUE, &c, sizeof c);
    if (m.loops)
        sf_command(file, SFC_SET_INSTRUMENT, &in, sizeof in);
    if (!map.empty())
        ASSERT_EQ(sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))),
                  SF_TRUE);
    // 4800 frames whatever the channel count: six channels need 28800 values.
    const std::vector<float> samples = tooltest::noise(static_cast<size_t>(4800 * channels), 0.5f, 4);
    sf_writef_float(file, samples.data(), 4800);
    sf_close(file);
}

// The metadata of a file as libsndfile reads it.
struct ReadBack {
    int format = 0;
    bool hasBroadcast = false;
    SF_BROADCAST_INFO broadcast{};
    bool hasCues = false;
    SF_CUES cues{};
    bool hasInstrument = false;
    SF_INSTRUMENT instrument{};
    std::vector<int> channelMap;
};

// A file that cannot be opened gives the defaults, format 0 and the flags false, so a test fails
// at its own checks rather than on a null handle.
ReadBack readBack(const std::string& path)
{
    ReadBack r;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return r;
    r.format = info.format;
    r.hasBroadcast = sf_command(file, SFC_GET_BROADCAST_INFO, &r.broadcast, sizeof r.broadcast) == SF_TRUE;
    // A cue list without points counts as no cues.
    r.hasCues = sf_command(file, SFC_GET_CUE, &r.cues, sizeof r.cues) == SF_TRUE && r.cues.cue_count > 0;
    r.hasInstrument = sf_command(file, SFC_GET_INSTRUMENT, &r.instrument, sizeof r.instrument) == SF_TRUE;
    std::vector<int> map(static_cast<size_t>(info.channels));
    // Without a map in the file the command does not return SF_TRUE, and channelMap stays empty.
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) == SF_TRUE)
        r.channelMap = map;
    sf_close(file);
    return r;
}

// Runs without -q, so the tool's notes can reach run.err, which the tests read.
tooltest::ToolRun render(const tooltest::ScratchFolder& folder, const std::string& in, const std::string& out)
{
    return runTool({"render", tooltest::bundle(), folder / in, folder / out});
}

TEST(RenderMetadata, KeepsTheBroadcastDescriptionCuesAndLoopsInWav)
{
    tooltest::ScratchFolder folder;
    writeWithMetadata(folder / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, {true, true, true, {}});
    const tooltest::ToolRun run = render(folder, "in.wav", "out.wav");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // WAV holds all three kinds, so there is no loss to give a note about.
    EXPECT_EQ(run.err, "");
    const ReadBack out = readBack(folder / "out.wav");
    ASSERT_TRUE(out.hasBroadcast);
    const SF_BROADCAST_INFO b = broadcastInfo();
    EXPECT_STREQ(out.broadcast.description, b.description);
    EXPECT_STREQ(out.broadcast.originator, b.originator);
    EXPECT_STREQ(out.broadcast.originator_reference, b.originator_reference);
    // The length is given because the field has no terminating zero; read as a C string it would
    // run on into the next one.
    EXPECT_EQ(std::string(out.broadcast.origination_date, 10), "2026-12-24");
    EXPECT_EQ(std::string(out.broadcast.origination_time, 8), "21:15:00");
    EXPECT_EQ(out.broadcast.time_reference_low, b.time_reference_low);
    EXPECT_EQ(out.broadcast.time_reference_high, b.time_reference_high);

    ASSERT_TRUE(out.hasCues);
    ASSERT_EQ(out.cues.cue_count, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(out.cues.cue_points[i].sample_offset, cues().cue_points[i].sample_offset);
        EXPECT_EQ(out.cues.cue_points[i].position, cues().cue_points[i].position);
    }
    ASSERT_TRUE(out.hasInstrument);
    ASSERT_EQ(out.instrument.loop_count, 1);
    EXPECT_EQ(out.instrument.loops[0].mode, SF_LOOP_FORWARD);
    EXPECT_EQ(out.instrument.loops[0].start, 400u);
    EXPECT_EQ(out.instrument.loops[0].end, 3600u);
    EXPECT_EQ(out.instrument.basenote, 60);
}

// expectedMajor is the container alone: the sample encoding is masked off before the comparison.
struct MapCase {
    const char* name;
    int inputFormat;
    const char* output;
    int expectedMajor;
};

void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChannelMap : public testing::TestWithParam<MapCase> { };

TEST_P(ChannelMap, FivePointOneStaysFivePointOne)
{
    tooltest::ScratchFolder folder;
    // The extension names no format, so the input's container has to be recognised from its
    // content.
    writeWithMetadata(folder / "in.audio", GetParam().inputFormat, 6, {false, false, false, kFivePointOne});
    const tooltest::ToolRun run = render(folder, "in.audio", GetParam().output);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReadBack out = readBack(folder / GetParam().output);
    EXPECT_EQ(out.format & SF_FORMAT_TYPEMASK, GetParam().expectedMajor) << std::hex << out.format;
    EXPECT_EQ(out.channelMap, kFivePointOne);
}

// libsndfile treats WAVEX as a type apart from WAV. Its extended header has the channel mask that
// a plain WAV header lacks, so out.wav has to come out as WAVEX to keep the map.
INSTANTIATE_TEST_SUITE_P(
    Containers, ChannelMap,
    testing::Values(MapCase{"WavIntoWav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, "out.wav", SF_FORMAT_WAVEX},
                    MapCase{"CafIntoWav", SF_FORMAT_CAF | SF_FORMAT_FLOAT, "out.wav", SF_FORMAT_WAVEX},
                    MapCase{"WavIntoCaf", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, "out.caf", SF_FORMAT_CAF},
                    MapCase{"WavIntoAiff", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, "out.aiff", SF_FORMAT_AIFF}),
    [](const testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(RenderMetadata, NamesInOneLineWhatOutCannotHold)
{
    tooltest::ScratchFolder folder;
    writeWithMetadata(folder / "in.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, {true, true, true, kFivePointOne});
    const tooltest::ToolRun run = render(folder, "in.wav", "out.flac");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One newline means one note for all the losses together; the loop then looks in it for the
    // container's name and each lost item.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const char* part : {"note: ", "FLAC", "broadcast", "channel map", "cue points", "loops"})
        EXPECT_NE(run.err.find(part), std::string::npos) << part << " missing from: " << run.err;
}

}  // namespace
