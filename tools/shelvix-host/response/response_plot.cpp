/*
 * Turns measured and ideal responses into the text of one SVG picture. The values are checked
 * first, then their extremes choose the two vertical axes, and one drawing routine runs once per
 * panel with a function that picks decibels or degrees. Later elements paint over earlier ones, so
 * the order of the drawing calls is the stacking order. The caller must pass at least one curve
 * and at most kMostCurves. The first curve sets the frequency axis for all, so its points must run
 * from a positive frequency to a higher one.
 */
#include "tools/shelvix-host/response/response_plot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// The layout is in SVG units. The picture is 80 + 760 + 210 = 1050 wide; the magnitude panel ends
// at 386 and the phase panel starts at 430, which leaves 44 for the frequency labels between them.
constexpr double kLeft = 80, kPlotWidth = 760, kLegendWidth = 210;
constexpr double kWidth = kLeft + kPlotWidth + kLegendWidth, kHeight = 660;
constexpr double kMagnitudeTop = 86, kMagnitudeHeight = 300;
constexpr double kPhaseTop = 430, kPhaseHeight = 170;
constexpr int kMostTicks = 40;
const char* const kColours[kMostCurves] = {"#1f5fbf", "#d0501a", "#2a9d3a", "#b8329b", "#7a5230",
                                           "#0f9aa8", "#c2a300", "#5b3fc4", "#d7263d", "#555555"};

struct Axis {
    double low, high, step;
};

// A range that holds every value, widened to whole steps of a round size
// (at most kMostTicks of them).
Axis niceAxis(double low, double high, std::initializer_list<double> steps, double minimumSpan)
{
    // A nearly flat curve is given the minimum span around its middle: 0 to 0 with a minimum of 2
    // becomes -1 to 1. This also keeps the divisions by the span from meeting zero.
    if (high - low < minimumSpan) {
        const double middle = (low + high) / 2;
        low = middle - minimumSpan / 2;
        high = middle + minimumSpan / 2;
    }
    // The steps must be in ascending order and not empty: the first that cuts the span into at
    // most 8 parts is taken, and the last one is the fallback.
    double chosen = *(steps.end() - 1);
    for (double step : steps)
        if ((high - low) / step <= 8) {
            chosen = step;
            break;
        }
    // A span too large for the listed steps gets a step of its own: 1000 dB, where 20 is the
    // largest listed, gives 1000 / 38, about 26.3.
    chosen = std::max(chosen, (high - low) / (kMostTicks - 2));
    const double margin = 0.04 * (high - low);  // keeps the curves off the frame
    // Rounding outwards puts both ends on multiples of the step. For 0 to 6 dB the step is 1 and
    // the margin 0.24, so the axis runs from -1 to 7.
    return {std::floor((low - margin) / chosen) * chosen, std::ceil((high + margin) / chosen) * chosen, chosen};
}

// Makes text fit for XML content. Each input character is replaced once, so the ampersands it adds
// are not escaped again, and the bytes of UTF-8 characters pass unchanged.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Collects the elements in `out`, which is public because the header, polylines and frames are
// written to it directly. text() escapes its content, but a style is inserted as it is and must
// already be valid attributes.
class Svg {
public:
    std::ostringstream out;

    void line(double x1, double y1, double x2, double y2, const std::string& style)
    {
        out << "<line x1=\"" << r(x1) << "\" y1=\"" << r(y1) << "\" x2=\"" << r(x2) << "\" y2=\"" << r(y2) << "\" "
            << style << "/>\n";
    }
    void text(double x, double y, const std::string& content, const std::string& style)
    {
        out << "<text x=\"" << r(x) << "\" y=\"" << r(y) << "\" " << style << ">" << escaped(content) << "</text>\n";
    }
    // One decimal is a tenth of a unit, fine enough for a smooth curve while keeping long point
    // lists short.
    static std::string r(double v) { return formatFixed(v, 1); }
};

struct Panel {
    double top, height;
    Axis y;
    // SVG's y grows downwards, so the axis maximum maps to the top. With top 86, height 300 and an
    // axis from -1 to 7, the value 3 lands at 86 + 300 * 4 / 8 = 236.
    double yOf(double v) const { return top + height * (y.high - v) / (y.high - y.low); }
};

// Runs before any drawing, since infinities and NaN would spoil the axis ranges and end up as
// coordinates. A response of zero is caught here, because its level is minus infinity.
void requireFinite(const std::vector<ResponseCurve>& curves)
{
    for (const ResponseCurve& curve : curves)
        for (const ResponsePoint& p : curve.points)
            for (auto h : {p.measured, p.analog})
                if (!std::isfinite(decibels(h)) || !std::isfinite(degrees(h)))
                    throw ToolError("the response at " + curve.label + " is not finite at " +
                                    frequencyText(p.frequency) + ": nothing to draw");
}

}  // namespace

std::string responseSvg(const std::vector<ResponseCurve>& curves, const PlotLabels& labels)
{
    requireFinite(curves);
    const std::vector<ResponsePoint>& first = curves.front().points;
    const double fLow = first.front().frequency, fHigh = first.back().frequency;
    // Equal frequency ratios take equal widths: on an axis from 20 to 20000 Hz, 200 Hz lies a
    // third of the way, at x = 333.3.
    auto xOf = [&](double f) { return kLeft + kPlotWidth * std::log(f / fLow) / std::log(fHigh / fLow); };

    // Starting from 0 keeps the 0 dB and 0 degree lines inside the axes even when all values lie
    // on one side.
    double dbLow = 0, dbHigh = 0, degLow = 0, degHigh = 0;
    for (const ResponseCurve& curve : curves)
        for (const ResponsePoint& p : curve.points)
            for (auto h : {p.measured, p.analog}) {
                dbLow = std::min(dbLow, decibels(h)), dbHigh = std::max(dbHigh, decibels(h));
                degLow = std::min(degLow, degrees(h)), degHigh = std::max(degHigh, degrees(h));
            }
    const Panel magnitude{kMagnitudeTop, kMagnitudeHeight, niceAxis(dbLow, dbHigh, {0.5, 1, 2, 5, 10, 20}, 2)};
    const Panel phase{kPhaseTop, kPhaseHeight, niceAxis(degLow, degHigh, {2, 5, 10, 15, 30, 45, 90}, 10)};

    Svg svg;
    svg.out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
            << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
            << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg.text(kLeft, 30, labels.title, "font-size=\"18\" font-weight=\"bold\"");
    svg.text(kLeft, 52, labels.subtitle, "fill=\"#444\"");

    // Grid lines at 1 to 9 times each decade inside the axis (the axis spans
    // at most a few decades of positive frequencies, so this ends).
    std::vector<std::pair<double, int>> frequencyTicks;  // frequency, multiple of its decade
    // The power of ten at or below the lowest frequency: 20 Hz gives 10, whose first multiple is
    // then dropped as lying outside the axis.
    const double firstDecade = std::pow(10, std::floor(std::log10(fLow)));
    for (int d = 0; d < 12 && firstDecade * std::pow(10, d) <= fHigh; ++d)
        for (int m = 1; m <= 9; ++m) {
            const double f = firstDecade * std::pow(10, d) * m;
            // The small tolerance keeps a line that belongs exactly on an end of the axis but
            // misses it by rounding.
            if (f >= fLow * (1 - 1e-9) && f <= fHigh * (1 + 1e-9))
                frequencyTicks.emplace_back(f, m);
        }
    // When every curve has the same cutoff, one neutral marker and one caption stand for all of
    // them.
    const bool oneCutoff = std::all_of(curves.begin(), curves.end(),
                                       [&](const ResponseCurve& c) { return c.cutoff == curves.front().cutoff; });

    const std::string grid = "stroke=\"#ddd\" stroke-width=\"1\"";
    const std::string frame = "fill=\"none\" stroke=\"#888\" stroke-width=\"1\"";
    // Draws one panel from back to front: grid and labels, cutoff markers, curves, and the frame
    // last so that its edge stays whole. `value` picks the number to plot from a point, for the
    // ideal shelf when its flag is true.
    auto drawPanel = [&](const Panel& panel, const std::string& unit,
                         const std::function<double(const ResponsePoint&, bool)>& value) {
        for (const auto& [f, m] : frequencyTicks) {
            svg.line(xOf(f), panel.top, xOf(f), panel.top + panel.height,
                     m == 1 ? "stroke=\"#bbb\" stroke-width=\"1\"" : grid);
            // Labels stand at 1, 2 and 5 times each decade only, since those for 6 to 9 would run
            // into each other.
            if (m == 1 || m == 2 || m == 5)
                svg.text(xOf(f), panel.top + panel.height + 18, frequencyText(f), "text-anchor=\"middle\"");
        }
        // The quotient is a whole number except for rounding, so it is rounded to the nearest;
        // cutting it off could lose the top line.
        const int steps = static_cast<int>(std::lround((panel.y.high - panel.y.low) / panel.y.step));
        for (int i = 0; i <= std::min(steps, kMostTicks); ++i) {
            // Computed from the index and not by repeated addition, so that rounding errors do not
            // build up along the axis.
            const double v = panel.y.low + i * panel.y.step;
            // A value that is zero but for rounding gets the darker line, and below the label 0
            // instead of a tiny or negative number.
            svg.line(kLeft, panel.yOf(v), kLeft + kPlotWidth, panel.yOf(v),
                     std::fabs(v) < 1e-9 ? "stroke=\"#999\" stroke-width=\"1\"" : grid);
            svg.text(kLeft - 8, panel.yOf(v) + 4, formatNumber(std::fabs(v) < 1e-9 ? 0 : v), "text-anchor=\"end\"");
        }
        // The rotation turns around the text's own anchor, so the unit stays at the middle of the
        // panel and reads upwards.
        svg.text(22, panel.top + panel.height / 2, unit,
                 "text-anchor=\"middle\" transform=\"rotate(-90 22 " + Svg::r(panel.top + panel.height / 2) + ")\"");
        for (size_t c = 0; c < curves.size(); ++c) {
            const double cutoff = curves[c].cutoff;
            // A shared cutoff is drawn once, for the first curve. Otherwise each curve marks its
            // own in its colour, and a cutoff outside the axis is skipped.
            if ((c == 0 || !oneCutoff) && cutoff >= fLow && cutoff <= fHigh)
                svg.line(xOf(cutoff), panel.top, xOf(cutoff), panel.top + panel.height,
                         std::string("stroke=\"") + (oneCutoff ? "#6a6" : kColours[c]) +
                             "\" stroke-width=\"1\" stroke-dasharray=\"2 3\"");
        }
        for (size_t c = 0; c < curves.size(); ++c)
            for (bool analog : {false, true}) {  // the dashed ideal on top, visible where they meet
                svg.out << "<polyline fill=\"none\" stroke=\"" << kColours[c]
                        << (analog ? "\" stroke-width=\"1.5\" stroke-dasharray=\"7 4\" stroke-opacity=\"0.8\""
                                   : "\" stroke-width=\"2.2\"")
                        << " points=\"";
                for (const ResponsePoint& p : curves[c].points)
                    svg.out << Svg::r(xOf(p.frequency)) << "," << Svg::r(panel.yOf(value(p, analog))) << " ";
                svg.out << "\"/>\n";
            }
        svg.out << "<rect x=\"" << kLeft << "\" y=\"" << panel.top << "\" width=\"" << kPlotWidth << "\" height=\""
                << panel.height << "\" " << frame << "/>\n";
    };
    drawPanel(magnitude, "magnitude (dB)",
              [](const ResponsePoint& p, bool analog) { return decibels(analog ? p.analog : p.measured); });
    drawPanel(phase, "phase (degrees)",
              [](const ResponsePoint& p, bool analog) { return degrees(analog ? p.analog : p.measured); });
    svg.text(kLeft + kPlotWidth / 2, kHeight - 12, "frequency", "text-anchor=\"middle\"");
    const double cutoff = curves.front().cutoff;
    if (oneCutoff && cutoff >= fLow && cutoff <= fHigh) {  // above the frame, at the marker
        // Past 85% of the width the caption ends at the marker instead of being centred on it,
        // which keeps it from running into the legend's side. On an axis from 20 to 20000 Hz,
        // 10000 Hz lies at about 90% and is such a case.
        const bool nearRightEdge = xOf(cutoff) > kLeft + 0.85 * kPlotWidth;
        svg.text(xOf(cutoff), kMagnitudeTop - 6, "cutoff " + frequencyText(cutoff),
                 nearRightEdge ? "fill=\"#484\" text-anchor=\"end\"" : "fill=\"#484\" text-anchor=\"middle\"");
    }

    // The legend, right of the magnitude panel: one line per setting of a
    // family (a single curve's setting is in the subtitle), then what solid
    // and dashed mean.
    const double legendX = kLeft + kPlotWidth + 24;
    // The height of the current legend line, moved down 20 per entry. Text sits 4 lower so that it
    // looks centred on its sample stroke.
    double y = kMagnitudeTop + 14;
    const bool family = curves.size() > 1;
    for (size_t c = 0; family && c < curves.size(); ++c, y += 20) {
        svg.line(legendX, y, legendX + 28, y, std::string("stroke=\"") + kColours[c] + "\" stroke-width=\"2.2\"");
        svg.text(legendX + 36, y + 4, curves[c].label.empty() ? "measured" : curves[c].label, "");
    }
    if (family)
        y += 10;
    // In a family the colours stand for settings, so the key for solid lines is grey; a single
    // curve shows its own colour.
    svg.line(legendX, y, legendX + 28, y,
             std::string("stroke=\"") + (family ? "#333" : kColours[0]) + "\" stroke-width=\"2.2\"");
    svg.text(legendX + 36, y + 4, "measured (plug-in)", "fill=\"#444\"");
    y += 20;
    svg.line(legendX, y, legendX + 28, y, "stroke=\"#333\" stroke-width=\"1.5\" stroke-dasharray=\"7 4\"");
    svg.text(legendX + 36, y + 4, "analog shelf (ideal)", "fill=\"#444\"");
    svg.out << "</svg>\n";
    return svg.out.str();
}

}  // namespace shelvix_host
