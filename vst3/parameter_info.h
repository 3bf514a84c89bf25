// The VST 3 catalogue a host reads through getParameterInfo: one
// ParameterInfo record per parameter row, built at compile time.
#pragma once

#include "metadata/parameters.h"
#include "vst3/abi/edit_controller.h"

// An ASCII text widened into a zero-filled String128.
constexpr void copyAsciiToString128(const char* text, String128& out)
{
    uint32_t i = 0;
    for (; text[i] != 0 && i < 127; ++i)
        out[i] = static_cast<char16>(text[i]);
    for (; i < 128; ++i)
        out[i] = 0;
}

constexpr ParameterInfo parameterInfoOf(const ParameterRow& row)
{
    ParameterInfo info{};
    info.id = row.id;
    copyAsciiToString128(row.title, info.title);
    copyAsciiToString128(row.shortTitle, info.shortTitle);
    copyAsciiToString128(row.units, info.units);
    if (row.flags & (paramFlagOnOff | paramFlagOnOffAlt))
        info.stepCount = 1;
    else if (row.flags & paramFlagInteger)
        info.stepCount = static_cast<int32_t>(row.max - row.min);
    info.defaultNormalizedValue = row.defNormalized;
    info.unitId = kRootUnitId;
    info.flags = row.flags & parameterAutomatable ? kCanAutomate : 0;
    return info;
}

inline constexpr ParameterTable<ParameterInfo> parameterInfoTable =
    deriveParameterTable<ParameterInfo>([](const ParameterRow& row, uint64_t) { return parameterInfoOf(row); });
inline constexpr const ParameterInfo (&parameterInfo)[parameterCount] = parameterInfoTable.entries;
