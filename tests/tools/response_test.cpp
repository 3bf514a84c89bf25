// `response`: the measured response meets the analog shelf where the design
// fixes it (the DC gain, half the gain in dB at the cutoff) and follows it
// elsewhere; the picture and the table are written.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <sstream>

#include "tests/tools/reference_shelf.h"
#include "tests/tools/tool_run.h"

namespace {

using tooltest::runTool;

struct Reading {
    double frequency, measuredDb, analogDb, measuredDegrees, analogDegrees;
};

// The "gain at" lines of the output.
std::vector<Reading> readings(const std::string& out)
{
    std::vector<Reading> list;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        Reading r{};
        // sscanf returns how many numbers it stored, so 5 picks out the complete lines; other
        // output stops matching earlier and is skipped.
        if (std::sscanf(line.c_str(), "gain at %lf Hz: %lf dB (analog shelf %lf dB), phase %lf deg (analog %lf deg)",
                        &r.frequency, &r.measuredDb, &r.analogDb, &r.measuredDegrees, &r.analogDegrees) == 5)
            list.push_back(r);
    }
    return list;
}

// Binary mode keeps each byte as written, which the PNG signature check relies on. A file that
// cannot be opened gives an empty string, so a missing output fails in the checks on its content.
std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::complex<double> shelf(double f, double cutoff, double gainDb)
{
    // At f = 0 the quotient is root * root, the full gain; at the cutoff its magnitude is root,
    // half the gain in dB; far above, it tends to 1. With 20 dB, root is 3.162, so the gain is 10
    // at DC and 3.162 at the cutoff.
    const std::complex<double> s(0, 2 * std::numbers::pi * f);
    const double wc = 2 * std::numbers::pi * cutoff, root = std::pow(10.0, gainDb / 40);
    return (s + root * wc) / (s + wc / root);
}

// The digital filter is the analog one through the bilinear map prewarped at
// the cutoff: the analog frequency that the digital frequency f stands for.
double warped(double f, double cutoff, double rate)
{
    // The first factor makes the cutoff map to itself. Elsewhere the frequency shifts: with a
    // cutoff of 100 Hz at 44100 Hz, 5000 Hz stands for about 5223 Hz. The result grows without
    // bound as f nears half the rate.
    return cutoff / std::tan(std::numbers::pi * cutoff / rate) * std::tan(std::numbers::pi * f / rate);
}

double db(std::complex<double> h)
{
    return 20 * std::log10(std::abs(h));
}

double deg(std::complex<double> h)
{
    // std::arg wraps at 180 degrees, but the shelf's numerator and denominator both lie between 0
    // and 90, so their difference stays within 90 either way and never wraps.
    return std::arg(h) * 180 / std::numbers::pi;
}

// The fast approximations inside the filter leave up to about 0.05 dB
// (with 20 dB of gain); the printed table adds 0.005 of rounding.
constexpr double kDb = 0.06, kDegrees = 0.25;

struct ResponseCase {
    const char* name;
    double cutoff, gainDb, rate;
    // Must lie below half of rate, where warped() is still finite and positive.
    double highFrequency;
};

void PrintTo(const ResponseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Response : public testing::TestWithParam<ResponseCase> { };

TEST_P(Response, MatchesTheShelfAtDcCutoffAndHighFrequency)
{
    const ResponseCase& c = GetParam();
    tooltest::ScratchFolder folder;
    char at[128], cutoff[32], gain[32], rate[32];
    // The order of --at fixes the order of the readings below: DC, cutoff, high frequency. %g
    // keeps six significant digits, enough for the values in the cases, such as 44100 or 30000.
    std::snprintf(at, sizeof at, "0,%g,%g", c.cutoff, c.highFrequency);
    std::snprintf(cutoff, sizeof cutoff, "Cutoff=%g", c.cutoff);
    std::snprintf(gain, sizeof gain, "Gain=%g", c.gainDb);
    std::snprintf(rate, sizeof rate, "%g", c.rate);
    const tooltest::ToolRun run = runTool({"response", tooltest::bundle(), "--set", cutoff, "--set", gain, "--rate",
                                           rate, "--at", at, "-o", folder / "r.svg", "--csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Reading> r = readings(run.out);
    // Stops the test here on a wrong count, as the checks below index r[0] to r[2].
    ASSERT_EQ(r.size(), 3u) << run.out;

    EXPECT_NEAR(r[0].measuredDb, c.gainDb, 0.015) << "DC";
    EXPECT_NEAR(r[0].measuredDegrees, 0, 0.05) << "DC";
    EXPECT_NEAR(r[1].measuredDb, c.gainDb / 2, kDb) << "at the cutoff";
    // The cutoff maps to itself under warped(), so the analog shelf serves here without it.
    EXPECT_NEAR(r[1].measuredDegrees, deg(shelf(c.cutoff, c.cutoff, c.gainDb)), kDegrees) << "at the cutoff";
    // Away from DC and the cutoff the filter follows the warped shelf. The plain analog one would
    // be off by more than the tolerance in cases close to half the rate.
    const std::complex<double> high = shelf(warped(c.highFrequency, c.cutoff, c.rate), c.cutoff, c.gainDb);
    EXPECT_NEAR(r[2].measuredDb, db(high), kDb) << "at " << c.highFrequency << " Hz";
    EXPECT_NEAR(r[2].measuredDegrees, deg(high), kDegrees) << "at " << c.highFrequency << " Hz";
    for (const Reading& reading : r)  // the ideal shelf beside it, unwarped
        EXPECT_NEAR(reading.analogDb, db(shelf(reading.frequency, c.cutoff, c.gainDb)), 0.006);

    // --csv puts the table beside the picture, under the same name with another extension.
    std::istringstream csv(slurp(folder / "r.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "frequency_hz,measured_db,measured_degrees,analog_db,analog_degrees");
    int rows = 0;
    while (std::getline(csv, line)) {
        double f, mDb, mDeg, aDb, aDeg;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &f, &mDb, &mDeg, &aDb, &aDeg), 5) << line;
        ++rows;
        // Close to half the rate the tangent in warped() is so steep that a tiny change in f moves
        // the expected value a lot. At 22050 Hz, rows above 10804.5 Hz are left out, though still
        // counted.
        if (f > 0.49 * c.rate)
            continue;
        const std::complex<double> expected = shelf(warped(f, c.cutoff, c.rate), c.cutoff, c.gainDb);
        ASSERT_NEAR(mDb, db(expected), kDb) << f << " Hz";
        ASSERT_NEAR(mDeg, deg(expected), kDegrees) << f << " Hz";
        // The analog column is plain arithmetic, free of the filter's approximations, so it gets a
        // much tighter limit than kDb.
        ASSERT_NEAR(aDb, db(shelf(f, c.cutoff, c.gainDb)), 1e-4) << f << " Hz";
    }
    // Without this count an empty table would pass, since the loop would check nothing.
    EXPECT_EQ(rows, 400);
    const std::string svg = slurp(folder / "r.svg");
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
    int curves = 0;
    for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1))
        ++curves;
    EXPECT_EQ(curves, 4) << "measured and analog, in the magnitude and the phase panel";
    // The closing tag shows that the picture was written to its end.
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

// The cases cover boost and cut, cutoffs at both ends of the range and one close to half the rate.
// At 0 dB root is 1, numerator and denominator are equal, and the expected response is flat.
INSTANTIATE_TEST_SUITE_P(Settings, Response,
                         testing::Values(ResponseCase{"Boost6At500Hz", 500, 6, 48000, 6000},
                                         ResponseCase{"Cut12At100Hz", 100, -12, 44100, 5000},
                                         ResponseCase{"Boost20At2kHzAt96k", 2000, 20, 96000, 30000},
                                         ResponseCase{"Cut20At20Hz", 20, -20, 48000, 5000},
                                         ResponseCase{"Boost20At20kHz", 20000, 20, 48000, 23000},
                                         ResponseCase{"Cut15NearNyquistAt22k05", 10000, -15, 22050, 10500},
                                         ResponseCase{"FlatAtTheDefaults", 1000, 0, 48000, 6000}),
                         [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

// The filter's whole impulse response, through the engine as the processor
// drives it: once an output sample after the impulse is exactly 0, so is the
// filter memory (flushed to zero on its way down), and so is every later one.
std::vector<float> wholeImpulseResponse(float cutoff, float gainDb, float rate)
{
    tooltest::ReferenceShelf shelf(rate, cutoff, gainDb);
    std::vector<float> response;
    // The shelf keeps its memory from one call to the next, so blocks of 4096 join into one long
    // response.
    std::vector<float> in(4096, 0.0f);
    in[0] = 1.0f;
    for (;;) {
        const std::vector<float> out = shelf.process(in);
        // The impulse belongs to the first block alone; left in place it would strike again every
        // 4096 samples.
        in[0] = 0.0f;
        for (float h : out) {
            // A zero as the very first sample is stored, not taken for the end. The loop has no
            // other way out, so it relies on the filter memory reaching exactly 0.
            if (h == 0.0f && !response.empty())
                return response;
            response.push_back(h);
        }
    }
}

// Its transform at f, summed in double precision.
std::complex<double> transformAt(const std::vector<float>& response, double f, double rate)
{
    // A direct sum works at any frequency, where an FFT would give just its own bins; the CSV's
    // frequencies need not fall on those.
    std::complex<double> sum = 0;
    for (size_t n = 0; n < response.size(); ++n)
        sum += static_cast<double>(response[n]) * std::polar(1.0, -2 * std::numbers::pi * f / rate * n);
    return sum;
}

// At a 20 Hz cutoff the impulse response is longest: a measurement cut short
// shows here as a gain off the filter's own.
TEST(ResponseCsv, AtTwentyHertzMatchesTheWholeImpulseResponse)
{
    constexpr double printed = 0.5e-6;  // half the last digit of the CSV's dB
    // The pole lies at the cutoff divided by root. At 20 dB that is 20 / 3.162 = 6.3 Hz, a time
    // constant of about 25 ms or 1200 samples at 48 kHz, the slowest decay of the three.
    for (float gainDb : {-20.0f, 6.0f, 20.0f}) {
        SCOPED_TRACE(testing::Message() << gainDb << " dB");
        tooltest::ScratchFolder folder;
        const std::string gain = "Gain=" + std::to_string(gainDb);
        const tooltest::ToolRun run = runTool(
            {"response", tooltest::bundle(), "--set", "Cutoff=20", "--set", gain, "-o", folder / "r.svg", "--csv"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::istringstream csv(slurp(folder / "r.csv"));
        std::string line;
        std::getline(csv, line);
        // The command gives no --rate, so the 48000 here has to match the rate the tool uses by
        // default.
        const std::vector<float> response = wholeImpulseResponse(20.0f, gainDb, 48000.0f);
        int rows = 0;
        while (std::getline(csv, line)) {
            double f, mDb, mDeg, aDb, aDeg;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &f, &mDb, &mDeg, &aDb, &aDeg), 5) << line;
            ++rows;
            // The reference is the engine's own response, so its approximations are on both sides
            // and the limit can be 0.6e-6 dB, far below kDb.
            ASSERT_NEAR(mDb, db(transformAt(response, f, 48000)), 1e-7 + printed) << f << " Hz";
        }
        EXPECT_EQ(rows, 400);
    }
}

TEST(ResponseFiles, PngWhenAskedBesideTheSvg)
{
    tooltest::ScratchFolder folder;
    const tooltest::ToolRun run = runTool({"response", tooltest::bundle(), "-o", folder / "shelf.svg", "--png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(slurp(folder / "shelf.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The whole folder is compared, so an extra file, such as a table nobody asked for, fails too.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"shelf.png", "shelf.svg"}));
}

TEST(ResponseFiles, PrintsTheGainAtFiftyHertzOneAndTenKilohertzByDefault)
{
    tooltest::ScratchFolder folder;
    const tooltest::ToolRun run =
        runTool({"response", tooltest::bundle(), "--set", "Gain=6", "--set", "Cutoff=500", "-o", folder / "r.svg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Reading> r = readings(run.out);
    ASSERT_EQ(r.size(), 3u) << run.out;
    // Whole numbers like these are exact in a double, so plain equality works.
    EXPECT_EQ(r[0].frequency, 50);
    EXPECT_EQ(r[1].frequency, 1000);
    EXPECT_EQ(r[2].frequency, 10000);
}

TEST(ResponseFiles, DrawsAFamilyOfSettingsAsOnePng)
{
    tooltest::ScratchFolder folder;
    const tooltest::ToolRun run = runTool({"response", tooltest::bundle(), "--set", "Gain=-12,0,12", "--set",
                                           "Cutoff=500Hz", "--at", "0,500", "-o", folder / "family.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(slurp(folder / "family.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"family.png"}) << "no SVG left on the way";
    const std::vector<Reading> r = readings(run.out);
    ASSERT_EQ(r.size(), 6u) << run.out;
    // Readings come grouped by setting, two frequencies each: r[2 * i] is DC and r[2 * i + 1] the
    // cutoff. For i = 0, 1, 2 that expects -12, 0, 12 dB and half of each, -6, 0, 6.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(r[2 * i].measuredDb, -12.0 + 12.0 * static_cast<double>(i), 0.015) << "DC\n" << run.out;
        EXPECT_NEAR(r[2 * i + 1].measuredDb, -6.0 + 6.0 * static_cast<double>(i), 0.05) << "cutoff\n" << run.out;
    }
}

TEST(ResponseFiles, AxisFromTwentyHertzToTwentyKilohertzOrNyquist)
{
    // Half of 22050 is 11025, below 20000, so there the axis ends at the Nyquist frequency.
    for (const auto& [rate, top] : {std::pair{"48000", 20000.0}, {"22050", 11025.0}}) {
        tooltest::ScratchFolder folder;
        const tooltest::ToolRun run = runTool(
            {"response", tooltest::bundle(), "--set", "Gain=6,-6", "--rate", rate, "-o", folder / "r.svg", "--csv"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::istringstream csv(slurp(folder / "r.csv"));
        std::string line;
        std::getline(csv, line);
        // With more than one setting, each row starts with a column that names its setting.
        EXPECT_EQ(line, "setting,frequency_hz,measured_db,measured_degrees,analog_db,analog_degrees");
        std::vector<double> frequencies;
        while (std::getline(csv, line))
            frequencies.push_back(std::stod(line.substr(line.find(',') + 1)));
        ASSERT_EQ(frequencies.size(), 800u);
        EXPECT_NEAR(frequencies.front(), 20, 1e-9);
        // Each setting has 400 rows, so index 399 is the last row of the first one.
        EXPECT_NEAR(frequencies[399], top, 1e-6);
        const std::string svg = slurp(folder / "r.svg");
        // The angle brackets tie each label to a whole text element, so "20 Hz" cannot match
        // inside a longer number.
        for (const char* label : {">20 Hz<", ">500 Hz<", ">1 kHz<", ">10 kHz<", ">Gain 6 dB<", ">Gain -6 dB<"})
            EXPECT_NE(svg.find(label), std::string::npos) << label;
        EXPECT_EQ(svg.find("k<"), std::string::npos) << "no bare 'k' labels";
    }
}

}  // namespace
