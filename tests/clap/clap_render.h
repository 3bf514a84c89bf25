// A session through the CLAP module as a host plays it: the values at the
// start handed over by a params flush before activate (so no glide), blocks
// of one size, and automation points sent as PARAM_VALUE events at their own
// frame inside the block they fall in. The same session through the VST 3
// and LV2 bundles cuts its blocks at every point instead, as shelvix-host
// render --automate does, the change at offset 0 of the part after the cut.
#pragma once

#include <cstddef>
#include <vector>

#include "clap/abi/version.h"
#include "tests/lv2/vst3_render.h"

namespace claptest {

struct Point {
    size_t frame;  // in the whole stream
    clap_id id;
    float plain;  // Hz or dB
};

struct Playback {
    double rate;
    size_t block;               // the CLAP host's block size
    test::Values start;         // from the start, by row position
    std::vector<Point> points;  // in frame order, from frame 1 on (frame 0 has the start's values)
};

std::vector<float> renderClap(const std::vector<float>& in, const Playback& playback);

// The blocks of the other formats: the CLAP blocks, cut again at every point.
std::vector<lv2test::Block> cutBlocks(size_t frames, const Playback& playback);

}  // namespace claptest
