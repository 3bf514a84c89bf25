// The response as an SVG picture: magnitude (dB) above phase (degrees),
// both against a log frequency axis, the measured curve solid and the analog
// shelf dashed beside it.
#pragma once

#include <string>
#include <vector>

#include "tools/shelvix-host/frequency_response.h"

namespace shelvix_host {

struct PlotLabels {
    std::string title;     // e.g. the plug-in's name
    std::string subtitle;  // the settings and the sample rate
    double cutoff = 0;     // marked with a vertical line when inside the axis
};

std::string responseSvg(const std::vector<ResponsePoint>& points, const PlotLabels& labels);

}  // namespace shelvix_host
