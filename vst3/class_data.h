// The two VST 3 classes: identifiers, names, versions and categories, in the
// 8-bit and UTF-16 forms of the factory's descriptions. Name, version and
// vendor come from metadata/identity.h.
#pragma once

#include "metadata/identity.h"
#include "vst3/abi/types.h"

inline constexpr TUID dataPluginCID = makeTuid(0xF8922925, 0xED124B04, 0xA217ED5B, 0x6EAB377C);
inline constexpr TUID dataControllerCID = makeTuid(0x034F73BA, 0xFF314F94, 0x9192EEB4, 0xE2B98077);

// UTF-16 texts of the Unicode class description, zero-filled to 64 units.
inline constexpr char16 dataProductNameW[64] = u"Quarlen 1st-order low shelf example";
inline constexpr char16 dataVST3ControllerNameW[64] = u"Quarlen 1st-order low shelf example Controller";
inline constexpr char16 dataProductVersionW[64] = u"1.3.0.1";
inline constexpr char16 dataVST3SDKVersionW[64] = u"VST 3.7.12";

// 8-bit texts of the factory and of the 8-bit class descriptions.
inline constexpr char dataControllerName[] = "Quarlen 1st-order low shelf example Controller";
inline constexpr char dataSdkVersion[] = "VST VST 3.7.12 | Varlo";
inline constexpr char dataProcessorCategory[] = "Audio Module Class";
inline constexpr char dataControllerCategory[] = "Component Controller Class";
inline constexpr char dataProcessorSubCategories[] = "Fx|Filter";

// The UTF-16 forms say what the 8-bit ones say.
constexpr bool sameAsciiText(const char16* wide, const char* text)
{
    for (; *text; ++wide, ++text)
        if (*wide != static_cast<char16>(*text))
            return false;
    return *wide == 0;
}
static_assert(sameAsciiText(dataProductNameW, dataProductName));
static_assert(sameAsciiText(dataVST3ControllerNameW, dataControllerName));
static_assert(sameAsciiText(dataProductVersionW, dataProductVersion));
