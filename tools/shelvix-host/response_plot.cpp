/*
 * Builds the picture as one string. A first pass over the points finds the value ranges, which
 * become axes with round steps; one drawing routine then runs twice, for magnitude and for phase,
 * and the cutoff label and legend follow. Elements are painted in the order they are appended, so
 * the order of the drawing calls decides what covers what. The points must be sorted by frequency
 * and start above 0, with the last frequency higher than the first, because the two end points
 * define the horizontal axis.
 */
#include "tools/shelvix-host/response_plot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "tools/shelvix-host/number_text.h"

namespace shelvix_host {
namespace {

// Layout in SVG user units. The magnitude panel ends at 86 + 300 = 386 and the phase panel starts
// at 430, which leaves 44 for the frequency labels between them; the plot is 960 - 80 - 30 = 850
// wide.
constexpr double kWidth = 960, kHeight = 660;
constexpr double kLeft = 80, kRight = 30;
constexpr double kMagnitudeTop = 86, kMagnitudeHeight = 300;
constexpr double kPhaseTop = 430, kPhaseHeight = 170;
const char* const kMeasuredColour = "#1f5fbf";
const char* const kAnalogColour = "#d0501a";

struct Axis {
    double low, high, step;
};

// A range that holds every value, widened to whole steps of a round size.
Axis niceAxis(double low, double high, std::initializer_list<double> steps, double minimumSpan)
{
    // A flat response would give a range of zero height, and Panel::yOf divides by that height.
    // Widening around the middle turns 0 to 0 with a minimum span of 2 into -1 to 1.
    if (high - low < minimumSpan) {
        const double middle = (low + high) / 2;
        low = middle - minimumSpan / 2;
        high = middle + minimumSpan / 2;
    }
    // The steps must be listed in ascending order: the first one that divides the range into at
    // most 8 parts wins, and the last is the fallback when none does.
    double chosen = *(steps.end() - 1);
    for (double step : steps)
        if ((high - low) / step <= 8) {
            chosen = step;
            break;
        }
    const double margin = 0.04 * (high - low);  // keeps the curves off the frame
    // For 0 to 6 dB the step 0.5 gives 12 parts and 1 gives 6, so 1 is chosen; the margin of 0.24
    // then moves the ends to -0.24 and 6.24, which round outwards to -1 and 7.
    return {std::floor((low - margin) / chosen) * chosen, std::ceil((high + margin) / chosen) * chosen, chosen};
}

// Needed for titles and units, which come from the plug-in and may hold markup characters. Working
// one character at a time keeps the & of an entity just written from being escaped again.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// 500 stays "500", 2500 becomes "2.5k" and 20000 becomes "20k".
std::string frequencyLabel(double f)
{
    return f >= 1000 ? formatNumber(f / 1000) + "k" : formatNumber(f);
}

// Appends elements to `out`, which callers also write to directly. Text content is escaped, but
// `style` is inserted as it stands and must be complete, well-formed attributes.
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
    static std::string r(double v)
    {
        return formatFixed(v, 1);
    }
};

struct Panel {
    double top, height;
    Axis y;
    // SVG's y grows downwards, so the axis's high end maps to `top`. With an axis from -1 to 7, a
    // top of 86 and a height of 300, the value 0 lands at 86 + 300 * 7 / 8 = 348.5.
    double yOf(double v) const { return top + height * (y.high - v) / (y.high - y.low); }
};

}  // namespace

std::string responseSvg(const std::vector<ResponsePoint>& points, const PlotLabels& labels)
{
    // The list must not be empty, as front() and back() are read unchecked.
    const double fLow = points.front().frequency, fHigh = points.back().frequency;
    const double plotWidth = kWidth - kLeft - kRight;
    // Equal frequency ratios take equal widths: on an axis from 10 to 1000 Hz, 100 Hz falls in the
    // middle, at 80 + 850 / 2 = 505.
    auto xOf = [&](double f) { return kLeft + plotWidth * std::log(f / fLow) / std::log(fHigh / fLow); };

    // Starting from 0 keeps the zero line inside both panels, even when the curves lie wholly on
    // one side of it. Measured and analog values share one range, so the two curves can be
    // compared directly.
    double dbLow = 0, dbHigh = 0, degLow = 0, degHigh = 0;
    for (const ResponsePoint& p : points)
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

    const std::string grid = "stroke=\"#ddd\" stroke-width=\"1\"";
    const std::string frame = "fill=\"none\" stroke=\"#888\" stroke-width=\"1\"";
    // Draws the grid first, then the cutoff marker, the curves and the frame, so that the curves
    // lie over the grid. `value` picks the quantity to plot, its flag choosing the analog response
    // over the measured one.
    auto drawPanel = [&](const Panel& panel, const std::string& unit,
                         const std::function<double(const ResponsePoint&, bool)>& value) {
        // Starts at the power of ten at or below the lowest frequency, so lines before the axis
        // can turn up and are skipped below: an axis from 20 Hz starts at 10 and drops that line.
        for (double decade = std::pow(10, std::floor(std::log10(fLow))); decade <= fHigh; decade *= 10)
            for (double m : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}) {
                const double f = decade * m;
                if (f < fLow || f > fHigh)
                    continue;
                svg.line(xOf(f), panel.top, xOf(f), panel.top + panel.height,
                         m == 1 ? "stroke=\"#bbb\" stroke-width=\"1\"" : grid);
                // Labels at 1, 2 and 5 only, because the lines crowd together towards the end of a
                // decade.
                if (m == 1 || m == 2 || m == 5)
                    svg.text(xOf(f), panel.top + panel.height + 18, frequencyLabel(f), "text-anchor=\"middle\"");
            }
        // The extra half step keeps the top line from being lost to rounding in the repeated
        // additions.
        for (double v = panel.y.low; v <= panel.y.high + panel.y.step / 2; v += panel.y.step) {
            svg.line(kLeft, panel.yOf(v), kLeft + plotWidth, panel.yOf(v),
                     std::fabs(v) < 1e-9 ? "stroke=\"#999\" stroke-width=\"1\"" : grid);
            // A sum within 1e-9 of zero is labelled 0, so a rounding residue cannot appear as
            // text.
            svg.text(kLeft - 8, panel.yOf(v) + 4, formatNumber(std::fabs(v) < 1e-9 ? 0 : v),
                     "text-anchor=\"end\"");
        }
        // The rotation repeats the text's own position as its centre; without it SVG would turn
        // the label about the picture's origin and move it away.
        svg.text(22, panel.top + panel.height / 2, unit,
                 "text-anchor=\"middle\" transform=\"rotate(-90 22 " + Svg::r(panel.top + panel.height / 2) + ")\"");
        // The range test also keeps a cutoff of 0 or less out of the logarithm in xOf.
        if (labels.cutoff >= fLow && labels.cutoff <= fHigh)
            svg.line(xOf(labels.cutoff), panel.top, xOf(labels.cutoff), panel.top + panel.height,
                     "stroke=\"#6a6\" stroke-width=\"1\" stroke-dasharray=\"2 3\"");
        for (bool analog : {false, true}) {  // the dashed ideal on top, visible where they meet
            svg.out << "<polyline fill=\"none\" stroke=\"" << (analog ? kAnalogColour : kMeasuredColour)
                    << (analog ? "\" stroke-width=\"1.5\" stroke-dasharray=\"7 4\"" : "\" stroke-width=\"2.2\"")
                    << " points=\"";
            for (const ResponsePoint& p : points)
                svg.out << Svg::r(xOf(p.frequency)) << "," << Svg::r(panel.yOf(value(p, analog))) << " ";
            svg.out << "\"/>\n";
        }
        svg.out << "<rect x=\"" << kLeft << "\" y=\"" << panel.top << "\" width=\"" << plotWidth << "\" height=\""
                << panel.height << "\" " << frame << "/>\n";
    };
    drawPanel(magnitude, "magnitude (dB)",
              [](const ResponsePoint& p, bool analog) { return decibels(analog ? p.analog : p.measured); });
    drawPanel(phase, "phase (degrees)",
              [](const ResponsePoint& p, bool analog) { return degrees(analog ? p.analog : p.measured); });
    svg.text(kLeft + plotWidth / 2, kHeight - 12, "frequency (Hz)", "text-anchor=\"middle\"");
    if (labels.cutoff >= fLow && labels.cutoff <= fHigh) {  // above the frame, at the marker
        // Past 85% of the width, x = 80 + 722.5 = 802.5, the label ends at the marker instead of
        // being centred on it, so that it does not run off the right side.
        const bool nearRightEdge = xOf(labels.cutoff) > kLeft + 0.85 * plotWidth;
        svg.text(xOf(labels.cutoff), kMagnitudeTop - 6, "cutoff " + frequencyLabel(labels.cutoff) + " Hz",
                 nearRightEdge ? "fill=\"#484\" text-anchor=\"end\"" : "fill=\"#484\" text-anchor=\"middle\"");
    }

    // Legend in a top corner the curve leaves free: the left one for a cut
    // (which starts low and ends near 0 dB at the top), the right one for a boost.
    const bool curveEndsHigh = decibels(points.back().measured) > (magnitude.y.low + magnitude.y.high) / 2;
    // The box drawn below starts 10 left of this and is 230 wide: it covers 90 to 320 on the left
    // or 690 to 920 on the right, both inside the frame from 80 to 930.
    const double legendX = curveEndsHigh ? kLeft + 20 : kLeft + plotWidth - 230;
    const double legendY = kMagnitudeTop + 12;
    svg.out << "<rect x=\"" << Svg::r(legendX - 10) << "\" y=\"" << Svg::r(legendY - 4)
            << "\" width=\"230\" height=\"48\" fill=\"white\" fill-opacity=\"0.85\" stroke=\"#ccc\"/>\n";
    // The line samples repeat the widths and dashes of the polylines above and must be changed
    // along with them.
    svg.line(legendX, legendY + 10, legendX + 30, legendY + 10,
             std::string("stroke=\"") + kMeasuredColour + "\" stroke-width=\"2.2\"");
    svg.text(legendX + 38, legendY + 14, "plug-in (measured)", "");
    svg.line(legendX, legendY + 30, legendX + 30, legendY + 30,
             std::string("stroke=\"") + kAnalogColour + "\" stroke-width=\"1.5\" stroke-dasharray=\"7 4\"");
    svg.text(legendX + 38, legendY + 34, "analog shelf (ideal)", "");
    svg.out << "</svg>\n";
    return svg.out.str();
}

}  // namespace shelvix_host
