// How the parameter rows meet a CLAP host. CLAP has no taper: a host's slider
// and automation lane move a value linearly between min and max. A
// logarithmic row (Cutoff) is therefore exposed as its normalized position
// 0..1, the VST 3 build's normalized value, so that a lane moves it in even
// octaves as VST 3 hosts do and the same position gives the same plain value
// in both builds; a linear row (Gain) is exposed in its plain unit (dB).
// Texts are those of the plain values either way. Pure functions.
#pragma once

#include "metadata/parameters.h"

inline bool exposedAsPosition(const ParamData* record)
{
    return (record->flags & paramFlagLogarithmic) != 0;
}

inline double exposedMin(const ParamData* record)
{
    return exposedAsPosition(record) ? 0.0 : record->min;
}

inline double exposedMax(const ParamData* record)
{
    return exposedAsPosition(record) ? 1.0 : record->max;
}

// The exposed value of a plain value; a position is not clamped.
inline double exposedOfPlain(const ParamData* record, double plain)
{
    return exposedAsPosition(record) ? parameterPlainToNormalized(record, plain) : plain;
}

// The plain value an exposed value stands for, clamped into the row's range
// as the VST 3 processor does with a normalized value (NaN passes: callers
// refuse it first).
inline double plainOfExposed(const ParamData* record, double exposed)
{
    return parameterAdjust(record, exposedAsPosition(record) ? parameterNormalizedToPlain(record, exposed) : exposed);
}

// The default, exposed; a position uses the row's stored normalized default.
inline double exposedDefault(uint64_t position)
{
    const ParamData* record = parameterRecordAt(position);
    return exposedAsPosition(record) ? parameterRows[position].defNormalized : record->def;
}
