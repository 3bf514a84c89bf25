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
    std::string plugin;  // a CLAP id or an LV2 URI; empty: the mono plug-in
    bool json = false;
};

struct RenderOptions {
    std::string bundle, input, output;
    std::string plugin;
    std::vector<std::string> settings;         // NAME=VALUE
    std::vector<std::string> automations;      // NAME=TIME:VALUE,...
    std::vector<std::string> automationFiles;  // files of such lists, one a line
    int32_t block = 512;
    int64_t rampStep = 32;
    int channel = 0;           // 1-based; 0: not given, every channel
    std::string format;        // empty: from OUT's extension
    std::string sampleFormat;  // pcm16, pcm24, pcm32, float, double; empty: the nearest to the input's
    bool zeroNonFinite = false;
    bool dither = false;
    bool quiet = false;
};

struct ResponseOptions {
    std::string bundle;
    std::string plugin;
    std::vector<std::string> settings;  // one of them may list several values
    double rate = 48000;
    std::string output = "response.svg";  // .svg, .png or .csv
    bool csv = false;
    bool png = false;
    std::vector<std::string> at;  // frequencies, with or without a unit; empty: the defaults below Nyquist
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
    bool quiet = false;
    int channels = 1;  // the same signal on each; not on the command line (demo's sweep for its plug-in)
};

struct DemoOptions {
    std::string bundle;
    std::string plugin;
    std::string folder = "shelvix-demo";
    std::vector<std::string> settings;  // over Cutoff=500, Gain=6
};

using Command =
    std::variant<InfoOptions, RenderOptions, ResponseOptions, ModuleInfoOptions, GenerateOptions, DemoOptions>;

// The command to run, or nothing when help or the version was printed.
// Throws UsageError.
std::optional<Command> parseCommandLine(int argc, char** argv);

}  // namespace shelvix_host
