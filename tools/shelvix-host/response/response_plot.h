// The response as an SVG picture: magnitude (dB) above phase (degrees),
// both against a log frequency axis, each measured curve solid and the
// analog shelf of the same settings dashed beside it, in one colour per
// setting, with a legend beside the magnitude panel.
#pragma once

#include <string>
#include <vector>

#include "tools/shelvix-host/response/frequency_response.h"

namespace shelvix_host {

struct ResponseCurve {
    std::string label;  // the setting, e.g. "Gain 6 dB"
    double cutoff = 0;  // marked with a vertical line when inside the axis
    std::vector<ResponsePoint> points;
};

struct PlotLabels {
    std::string title;     // e.g. the plug-in's name
    std::string subtitle;  // the settings the curves share and the sample rate
};

// The most curves one picture tells apart.
constexpr size_t kMostCurves = 10;

// Every value must be finite; throws ToolError otherwise.
std::string responseSvg(const std::vector<ResponseCurve>& curves, const PlotLabels& labels);

}  // namespace shelvix_host
