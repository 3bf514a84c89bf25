/*
 * Plays a buffer through the module in steps of playback.block and, for the other formats, splits
 * the same span into pieces with constant values. Both functions walk playback.points with one
 * forward index, so the points must be in frame order, and the block size must not be 0. A refused
 * step in the render aborts the program instead of returning partial output.
 */
#include "tests/clap/clap_render.h"

#include <algorithm>
#include <cstdlib>

#include "tests/clap/clap_module.h"

namespace claptest {

std::vector<float> renderClap(const std::vector<float>& in, const Playback& playback)
{
    Session s;
    if (!s.instance)
        std::abort();
    claphost::Instance& plugin = *s.instance;
    claphost::InputEvents start;
    start.addParamValue(0, cutoffId, eventValue(cutoffId, playback.cutoff));
    start.addParamValue(0, gainId, eventValue(gainId, playback.gain));
    plugin.flush(start);
    if (!plugin.activate(playback.rate, 1, static_cast<uint32_t>(playback.block)) || !plugin.startProcessing())
        std::abort();

    std::vector<float> out(in.size());
    size_t next = 0;  // the first point not sent yet
    claphost::InputEvents events;
    for (size_t at = 0; at < in.size(); at += playback.block) {
        const size_t n = std::min(playback.block, in.size() - at);
        events.clear();
        for (; next < playback.points.size() && playback.points[next].frame < at + n; ++next) {
            const Point& p = playback.points[next];
            // Event times count from the block's start: with blocks of 512, a point at frame 700
            // gets time 188 in the second block.
            events.addParamValue(static_cast<uint32_t>(p.frame - at), p.id, eventValue(p.id, p.plain));
        }
        if (plugin.process(in.data() + at, out.data() + at, static_cast<uint32_t>(n), &events) != CLAP_PROCESS_CONTINUE)
            std::abort();
    }
    return out;
}

std::vector<lv2test::Block> cutBlocks(size_t frames, const Playback& playback)
{
    std::vector<lv2test::Block> blocks;
    float cutoff = playback.cutoff, gain = playback.gain;
    size_t next = 0;
    for (size_t at = 0; at < frames;) {
        // A point exactly at this frame is taken now, so the next one lies ahead and no piece is
        // empty.
        for (; next < playback.points.size() && playback.points[next].frame <= at; ++next)
            (playback.points[next].id == cutoffId ? cutoff : gain) = playback.points[next].plain;
        // The end returns to the block grid after a cut: from frame 700 with blocks of 512 it is
        // (1 + 1) * 512 = 1024.
        size_t end = std::min(frames, (at / playback.block + 1) * playback.block);
        if (next < playback.points.size())
            end = std::min(end, playback.points[next].frame);
        blocks.push_back({end - at, cutoff, gain});
        at = end;
    }
    return blocks;
}

}  // namespace claptest
