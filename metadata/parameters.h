// The two parameters, declared once: what the host sees (parameterInfo) and how
// the plug-in maps their values (parameterInData). Processor, controller and
// tools all derive from these tables. Pure functions, safe on any thread.
#pragma once

#include "vst3/abi/edit_controller.h"

inline constexpr ParamID dataCutoffParamId = 0x6a566fcd;
inline constexpr ParamID dataGainParamId = 0x686af6ff;
inline constexpr uint64_t parameterCount = 2;
inline constexpr uint64_t parameterNotFound = ~uint64_t{0};  // never less than parameterCount

// Bits of ParamData::flags.
inline constexpr uint32_t paramFlagOnOff = 1;       // snap to 0 or 1 (bits 1 and 2 are tested together)
inline constexpr uint32_t paramFlagOnOffAlt = 2;
inline constexpr uint32_t paramFlagInteger = 4;     // nearest integer, halves away from zero
inline constexpr uint32_t paramFlagLogarithmic = 8; // exponential map from normalized to plain

struct ParamData {
    uint64_t index;  // the engine's parameter index
    double min;      // plain range and default, in the parameter's unit
    double max;
    double def;
    uint32_t flags;
    double mapK;     // ln(max / min) for a logarithmic parameter, else 0
};

extern const ParameterInfo parameterInfo[parameterCount];
extern const ParamData parameterInData[parameterCount];
extern const uint64_t parameterInfoToDataIndex[parameterCount];

// Position in parameterInfo of the parameter with this id, or parameterNotFound.
uint64_t parameterIndexById(ParamID id);

// The mapping record of the parameter at a valid position of parameterInfo.
inline const ParamData* parameterRecordAt(uint64_t position)
{
    return &parameterInData[parameterInfoToDataIndex[position]];
}

// Normalized (0..1) to plain and back; neither clamps.
double parameterNormalizedToPlain(const ParamData* record, double normalized);
double parameterPlainToNormalized(const ParamData* record, double plain);
// Snaps on/off and integer parameters, then clamps to the range (NaN passes the clamp).
double parameterAdjust(const ParamData* record, double plain);
