// The response picture never runs away: a non-finite measurement is an
// error, and a huge but finite one still gets a bounded number of ticks.
#include <gtest/gtest.h>

#include <limits>

#include "tools/shelvix-host/response/response_plot.h"
#include "tools/shelvix-host/tool_error.h"

namespace {

using shelvix_host::ResponseCurve;

// A curve at 0 dB throughout, except that the measured value of point 25 is replaced by the odd
// one. The frequency list must therefore give at least 26 points.
ResponseCurve flatCurveWith(std::complex<double> odd)
{
    ResponseCurve curve;
    curve.label = "Gain 6 dB";
    curve.cutoff = 1000;
    for (double f : shelvix_host::logFrequencies(20, 20000, 50))
        curve.points.push_back({f, 1.0, 1.0});
    curve.points[25].measured = odd;
    return curve;
}

// The search resumes one character after each hit, so overlapping matches would count too; "<line"
// cannot overlap itself.
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ResponsePlot, RefusesNonFiniteValues)
{
    for (const std::complex<double> odd :
         {std::complex<double>(std::numeric_limits<double>::infinity(), 0),
          std::complex<double>(std::numeric_limits<double>::quiet_NaN(), 0), std::complex<double>(0, 0)}) {  // -inf dB
        try {
            shelvix_host::responseSvg({flatCurveWith(odd)}, {});
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test through gtest.
            ADD_FAILURE() << "drew " << odd;
        } catch (const shelvix_host::ToolError& e) {
            EXPECT_NE(std::string(e.what()).find("is not finite"), std::string::npos) << e.what();
        }
    }
}

TEST(ResponsePlot, KeepsTheTicksFewForHugeValues)
{
    const std::string svg = shelvix_host::responseSvg({flatCurveWith(1e300)}, {});  // +6000 dB
    // 20 * log10(1e300) is 6000 dB, so a fixed step of 1 dB would draw thousands of lines. The
    // bound holds only if the step grows with the range.
    EXPECT_LT(count(svg, "<line"), 300u);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
