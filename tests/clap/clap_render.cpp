/*
 * Plays a stream through the CLAP module with sample-accurate automation, and works out how the
 * same stream has to be cut for formats that take new values between blocks. Both functions walk
 * the points once with an index that only moves forward, so the points have to be in frame order.
 * A setup or process call that fails aborts the program, since there is no output to compare then.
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
    for (uint64_t k = 0; k < parameterCount; ++k)
        start.addParamValue(0, parameterRows[k].id, eventValue(parameterRows[k].id, playback.start[k]));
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
            // An event's time counts from its block: with blocks of 256, a point at frame 300 goes
            // into the block at 256 with time 44.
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
    test::Values values = playback.start;
    size_t next = 0;
    for (size_t at = 0; at < frames;) {
        // Takes in the points up to and including this frame, so of two points for one parameter
        // at one frame the later counts. What remains lies after it, so no block comes out empty.
        for (; next < playback.points.size() && playback.points[next].frame <= at; ++next) {
            const Point& point = playback.points[next];
            if (parameterPositionOf(point.id) >= parameterCount)
                std::abort();  // the other formats have no such parameter to cut for
            values.of(point.id) = point.plain;
        }
        // Up to the next block boundary, even from a cut: with blocks of 256, a part starting at
        // 300 ends at 512.
        size_t end = std::min(frames, (at / playback.block + 1) * playback.block);
        if (next < playback.points.size())
            end = std::min(end, playback.points[next].frame);
        blocks.push_back({end - at, values});
        at = end;
    }
    return blocks;
}

}  // namespace claptest
