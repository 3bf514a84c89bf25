// The two parameters, declared once as rows. Everything else is derived from
// the rows: the plug-in's mapping records (parameterInData), the lookup table
// (parameterInfoToDataIndex), the VST 3 catalogue (vst3/parameter_info.h) and
// the LV2 ports (lv2/). A parameter's position in the rows is its position in
// every table and in every value array; the engine index it drives is named
// in its row, and its place in the saved state by core/state_format.h. The
// record of a position is always parameterRecordAt(position).
// Pure functions, safe on any thread.
#pragma once

#include <cstdint>

#include "engine/engine_parameters.h"

using ParameterId = uint32_t;  // the VST 3 ParamID

inline constexpr ParameterId dataCutoffParameterId = 0x6a566fcd;
inline constexpr ParameterId dataGainParameterId = 0x686af6ff;

// Bits of ParamData::flags.
inline constexpr uint32_t paramFlagOnOff = 1;  // snap to 0 or 1 (bits 1 and 2 are tested together)
inline constexpr uint32_t paramFlagOnOffAlt = 2;
inline constexpr uint32_t paramFlagInteger = 4;      // nearest integer, halves away from zero
inline constexpr uint32_t paramFlagLogarithmic = 8;  // exponential map from normalized to plain

// Row flags: the snapping bits above, and whether hosts may automate it.
inline constexpr uint32_t parameterSnapFlags = paramFlagOnOff | paramFlagOnOffAlt | paramFlagInteger;
inline constexpr uint32_t parameterAutomatable = 0x100;

enum class ParameterScale : uint8_t { linear, logarithmic };

struct ParameterRow {
    ParameterId id;
    const char* title;  // ASCII
    const char* shortTitle;
    const char* units;
    double min, max;       // plain range, in units
    double def;            // default plain value
    double defNormalized;  // parameterPlainToNormalized(def), stored: the same bits on every C library
    ParameterScale scale;
    double mapK;            // ln(max / min) when logarithmic, stored for the same reason; else 0
    uint32_t flags;         // parameterSnapFlags bits, parameterAutomatable
    EngineParameter index;  // the engine parameter the row drives: engineSetParameter's index
};

inline constexpr ParameterRow parameterRows[] = {
    {dataCutoffParameterId, "Cutoff", "Cutoff", "Hz", 20.0, 20000.0, 1000.0, 0.5663233347786729,
     ParameterScale::logarithmic, 6.907755278982137, parameterAutomatable, engineParameterCutoff},
    {dataGainParameterId, "Gain", "Gain", "dB", -20.0, 20.0, 0.0, 0.5, ParameterScale::linear, 0.0,
     parameterAutomatable, engineParameterGain},
};

inline constexpr uint64_t parameterCount = sizeof(parameterRows) / sizeof(parameterRows[0]);

// Each row drives an engine parameter of its own, and each engine parameter
// has its row: a row without engine work (or one without a row) does not build.
constexpr bool rowsDriveEachEngineSlotOnce()
{
    bool driven[engineParameterCount] = {};
    for (const ParameterRow& row : parameterRows) {
        if (row.index >= engineParameterCount || driven[row.index])
            return false;
        driven[row.index] = true;
    }
    return true;
}
static_assert(parameterCount == engineParameterCount,
              "each parameter row drives one engine parameter: a new row needs its index in engine/engine_parameters.h "
              "and its case in engineSetParameter (engine/engine.h)");
static_assert(rowsDriveEachEngineSlotOnce(),
              "each parameter row must name an engine parameter (index) of its own, below engineParameterCount");
inline constexpr uint64_t parameterNotFound = ~uint64_t{0};  // never less than parameterCount

struct ParamData {
    uint64_t index;  // the engine parameter the row drives (ParameterRow::index)
    double min;      // plain range and default, in the parameter's unit
    double max;
    double def;
    uint32_t flags;
    double mapK;  // ln(max / min) for a logarithmic parameter, else 0
};

// A table with one entry per row, built at compile time.
template<typename Entry> struct ParameterTable {
    Entry entries[parameterCount];
};

template<typename Entry, typename Derive> constexpr ParameterTable<Entry> deriveParameterTable(Derive derive)
{
    ParameterTable<Entry> table{};
    for (uint64_t position = 0; position < parameterCount; ++position)
        table.entries[position] = derive(parameterRows[position], position);
    return table;
}

inline constexpr ParameterTable<ParamData> parameterDataTable =
    deriveParameterTable<ParamData>([](const ParameterRow& row, uint64_t) {
        const uint32_t scale = row.scale == ParameterScale::logarithmic ? paramFlagLogarithmic : 0;
        return ParamData{row.index, row.min, row.max, row.def, (row.flags & parameterSnapFlags) | scale, row.mapK};
    });
inline constexpr ParameterTable<uint64_t> parameterIndexTable =
    deriveParameterTable<uint64_t>([](const ParameterRow&, uint64_t position) { return position; });

inline constexpr const ParamData (&parameterInData)[parameterCount] = parameterDataTable.entries;
inline constexpr const uint64_t (&parameterInfoToDataIndex)[parameterCount] = parameterIndexTable.entries;

// Position of the parameter with this id, or parameterNotFound; at compile
// time as well (parameterIndexById is the same search, out of line).
constexpr uint64_t parameterPositionOf(ParameterId id)
{
    for (uint64_t position = 0; position < parameterCount; ++position)
        if (parameterRows[position].id == id)
            return position;
    return parameterNotFound;
}
uint64_t parameterIndexById(ParameterId id);

// The mapping record of the parameter at a valid position.
inline const ParamData* parameterRecordAt(uint64_t position)
{
    return &parameterInData[parameterInfoToDataIndex[position]];
}

// Normalized (0..1) to plain and back; neither clamps.
double parameterNormalizedToPlain(const ParamData* record, double normalized);
double parameterPlainToNormalized(const ParamData* record, double plain);
// Snaps on/off and integer parameters, then clamps to the range (NaN passes the clamp).
double parameterAdjust(const ParamData* record, double plain);
