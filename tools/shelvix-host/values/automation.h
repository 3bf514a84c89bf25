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

// TIME is "2s", "1500ms" or a sample index "96000"; VALUE a plain value in
// the parameter's range. Throws UsageError.
AutomationLane parseAutomation(const std::string& text, const ParameterSet& parameters, double sampleRate,
                               int64_t rampStep);

}  // namespace shelvix_host
