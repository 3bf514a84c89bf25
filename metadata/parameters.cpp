#include "metadata/parameters.h"

#include <cmath>

uint64_t parameterIndexById(ParameterId id)
{
    return parameterPositionOf(id);
}

double parameterNormalizedToPlain(const ParamData* record, double normalized)
{
    if (record->flags & paramFlagLogarithmic)
        return std::exp(normalized * record->mapK) * record->min;
    return normalized * (record->max - record->min) + record->min;
}

double parameterPlainToNormalized(const ParamData* record, double plain)
{
    if (record->flags & paramFlagLogarithmic)
        return std::log(plain / record->min) / record->mapK;
    return (plain - record->min) / (record->max - record->min);
}

double parameterAdjust(const ParamData* record, double plain)
{
    if (record->flags & (paramFlagOnOff | paramFlagOnOffAlt)) {
        plain = plain >= 0.5 ? 1.0 : 0.0;  // NaN fails the comparison and becomes 0
    } else if (record->flags & paramFlagInteger) {
        plain = plain >= 0 ? plain + 0.5 : plain - 0.5;
        // Truncation to int32 is only defined inside its range; outside it (and
        // for NaN) the value is left for the clamp below.
        if (plain > -2147483649.0 && plain < 2147483648.0)
            plain = static_cast<double>(static_cast<int32_t>(plain));
    }
    if (record->min > plain)
        return record->min;
    if (record->max < plain)
        return record->max;
    return plain;
}
