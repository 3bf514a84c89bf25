// The command line: one subcommand and its options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shelvix_host {

struct InfoOptions {
    std::string bundle;
    bool json = false;
};

struct RenderOptions {
    std::string bundle, input, output;
    std::vector<std::string> settings;     // NAME=VALUE
    std::vector<std::string> automations;  // NAME=TIME:VALUE,...
    int32_t block = 512;
    int64_t rampStep = 32;
    int channel = 0;     // 1-based; 0: not given, every channel
    std::string format;  // empty: from OUT's extension
    bool zeroNonFinite = false;
    bool dither = false;
    bool quiet = false;
};

struct ResponseOptions {
    std::string bundle;
    std::vector<std::string> settings;  // one of them may list several values
    double rate = 48000;
    std::string output = "response.svg";  // .svg or .png
    bool csv = false;
    bool png = false;
    std::vector<double> at = {50, 1000, 10000};
    int points = 400;
};

struct ModuleInfoOptions {
    std::string bundle;
    std::string output;  // empty: standard output
};

struct GenerateOptions {
    std::string kind;  // sweep or noise
    std::string output;
    double rate = 48000;
    double seconds = 5;
    double level = -6;  // dBFS peak
    std::string sampleFormat;
    uint32_t seed = 1;
};

struct DemoOptions {
    std::string bundle;
    std::string folder = "shelvix-demo";
    std::vector<std::string> settings;  // over Cutoff=500, Gain=6
};

using Command =
    std::variant<InfoOptions, RenderOptions, ResponseOptions, ModuleInfoOptions, GenerateOptions, DemoOptions>;

// The command to run, or nothing when help or the version was printed.
// Throws UsageError.
std::optional<Command> parseCommandLine(int argc, char** argv);

}  // namespace shelvix_host
