// Automation lanes: a parameter's value over time, given as points
// "NAME=TIME:VALUE,TIME:VALUE,...", as a host's automation lane would send it.
// Between two points the value moves in a straight line (in normalized
// terms, so a logarithmic Cutoff sweeps evenly in octaves), one step every
// `rampStep` samples counted from the earlier point; two points at the same
// time make a jump. Before the first point the value is the first point's,
// after the last it stays at the last's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/shelvix-host/values/parameters.h"

namespace shelvix_host {

struct AutomationPoint {
    int64_t sample;  // from the start of the file
    double normalized;
};

struct AutomationLane {
    const ParameterDescription* parameter = nullptr;
    std::vector<AutomationPoint> points;  // at least one, times never decreasing
    int64_t rampStep = 32;

    // The value that holds from `sample` on (until nextChange).
    double valueAt(int64_t sample) const;
    // The first sample after `sample` where the value may change; INT64_MAX if none.
    int64_t nextChange(int64_t sample) const;
};

// One lane per parameter named, built from NAME=TIME:VALUE,... arguments one
// at a time, so that a list costs its points however many lines it takes.
// The lists given for one parameter merge in time order, points of one time
// in the order given. TIME is "2s", "1500ms" (in any case) or a sample index
// "96000"; VALUE a plain value in the parameter's range.
class AutomationLaneBuilder {
public:
    AutomationLaneBuilder(const ParameterSet& parameters, double sampleRate, int64_t rampStep);
    // `origin` says where the argument came from for messages: "--automate",
    // or "--automate-file F line 3,". Throws UsageError.
    void add(std::string_view text, const std::string& origin);
    std::vector<AutomationLane> finish();

private:
    const ParameterSet& parameters_;
    double sampleRate_;
    int64_t rampStep_;
    std::vector<AutomationLane> lanes_;
};

}  // namespace shelvix_host
