// The plug-in's parameters as its controller reports them (getParameterInfo,
// normalizedParamToPlain of 0 and 1, getParamStringByValue), and the
// conversions a host's generic editor makes: a parameter picked by name, a
// plain value checked against the range and turned into a normalized one.
#pragma once

#include <string>
#include <vector>

#include "vst3/abi/edit_controller.h"

namespace shelvix_host {

struct ParameterDescription {
    ParamID id = 0;
    std::string title;
    std::string shortTitle;
    std::string units;
    int32_t stepCount = 0;
    int32_t flags = 0;
    double defaultNormalized = 0;
    double minimum = 0;  // plain value at normalized 0
    double maximum = 0;  // plain value at normalized 1
};

// A parameter and the value a command gives it.
struct ParameterValue {
    const ParameterDescription* parameter = nullptr;
    double plain = 0;
    double normalized = 0;
};

class ParameterSet {
public:
    explicit ParameterSet(IEditController* controller);

    const std::vector<ParameterDescription>& all() const { return parameters_; }
    // By title or short title, ignoring case; throws UsageError naming the parameters there are.
    const ParameterDescription& byName(const std::string& name) const;

    // A plain value inside the range (with the last bits of the controller's
    // mapping forgiven), as the normalized value the controller makes of it;
    // throws UsageError saying the range. `what` names the value in the message.
    double normalizedOf(const ParameterDescription& parameter, double plain, const std::string& what) const;
    double plainOf(const ParameterDescription& parameter, double normalized) const;
    // The controller's text of a normalized value, e.g. "999.99".
    std::string textOf(const ParameterDescription& parameter, double normalized) const;
    // "20 to 20000 Hz"
    static std::string rangeText(const ParameterDescription& parameter);

    // NAME=VALUE arguments; each parameter at most once. `option` names them in messages.
    std::vector<ParameterValue> parseAssignments(const std::vector<std::string>& assignments,
                                                 const std::string& option) const;

private:
    IEditController* controller_;
    std::vector<ParameterDescription> parameters_;
};

// A plain value as people write it: "500 Hz", "2.5 kHz", "6 dB".
std::string valueWithUnit(const ParameterDescription& parameter, double plain);

// Names as a user types them: "gain" is "Gain".
bool sameIgnoringCase(const std::string& a, const std::string& b);

// A plain value as a user types it: a number with the parameter's unit or
// none ("6dB", "500Hz"), for Hz also "k" or "kHz" ("2.5kHz", "1k"). Throws
// UsageError for other units, with `context` first in the message.
double plainValueOf(const ParameterDescription& parameter, const std::string& text, const std::string& context);

// "Cutoff=500" -> {"Cutoff", "500"}; throws UsageError.
std::pair<std::string, std::string> splitAssignment(const std::string& text, const std::string& option);

}  // namespace shelvix_host
