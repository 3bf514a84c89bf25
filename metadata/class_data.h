// Who the module is: class identifiers, names, versions and the vendor.
#pragma once

#include "vst3/abi/types.h"

inline constexpr TUID dataPluginCID = makeTuid(0xF8922925, 0xED124B04, 0xA217ED5B, 0x6EAB377C);
inline constexpr TUID dataControllerCID = makeTuid(0x034F73BA, 0xFF314F94, 0x9192EEB4, 0xE2B98077);

// UTF-16 texts of the Unicode class description, zero-filled to 64 units.
inline constexpr char16 dataProductNameW[64] = u"Quarlen 1st-order low shelf example";
inline constexpr char16 dataVST3ControllerNameW[64] = u"Quarlen 1st-order low shelf example Controller";
inline constexpr char16 dataProductVersionW[64] = u"1.3.0.1";
inline constexpr char16 dataVST3SDKVersionW[64] = u"VST 3.7.12";

// 8-bit texts of the factory and of the 8-bit class descriptions.
inline constexpr char dataVendor[] = "Velkaran";
inline constexpr char dataVendorUrl[] = "https://velkaran.example";
inline constexpr char dataVendorEmail[] = "mailto:plugins@velkaran.example";
inline constexpr char dataProductName[] = "Quarlen 1st-order low shelf example";
inline constexpr char dataControllerName[] = "Quarlen 1st-order low shelf example Controller";
inline constexpr char dataProductVersion[] = "1.3.0.1";
inline constexpr char dataSdkVersion[] = "VST VST 3.7.12 | Varlo";
inline constexpr char dataProcessorCategory[] = "Audio Module Class";
inline constexpr char dataControllerCategory[] = "Component Controller Class";
inline constexpr char dataProcessorSubCategories[] = "Fx|Filter";
