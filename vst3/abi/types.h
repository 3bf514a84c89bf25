// Basic types, result codes and identifiers of the VST 3 binary interface.
// Everything that differs between platforms (result-code values and the
// byte order of identifiers) is decided here and nowhere else.
//
// Calling convention of every slot and export: each slot is a plain function
// whose first argument is the interface pointer, so no annotation is needed.
//   Linux: the C convention of the System V x86-64 ABI, or of AAPCS64 on aarch64.
//   Windows x86-64: the Microsoft x64 convention (x64 compilers ignore the SDK's __stdcall).
//   macOS: Apple's variants of the same two, with the same register use for these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define SHELVIX_COM_COMPATIBLE 1
#else
#define SHELVIX_COM_COMPATIBLE 0
#endif

using tresult = int32_t;  // result code; kResultOk (0) means success, also "true"
using TBool = uint8_t;    // any nonzero byte is true
using char16 = char16_t;  // one UTF-16 code unit on every platform (never wchar_t)
using TChar = char16;
using String128 = TChar[128];  // zero-terminated within its 128 units
using ParamID = uint32_t;
using ParamValue = double;  // normalized 0..1
using SampleRate = double;  // Hz
using SpeakerArrangement = uint64_t;
using FIDString = const char*;

// Result codes: COM values on Windows, small integers elsewhere.
#if SHELVIX_COM_COMPATIBLE
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
#else
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kOutOfMemory = 6;
inline constexpr tresult kNoInterface = -1;
#endif
inline constexpr tresult kResultTrue = kResultOk;

// A 16-byte identifier, laid out for this platform when the module is built.
// The interface passes identifiers as a pointer to their first byte.
struct TUID {
    char bytes[16];  // the identifier in this platform's byte order (see makeTuid)
};
static_assert(sizeof(TUID) == 16 && alignof(TUID) == 1);

// Builds an identifier from its four 32-bit numbers (l1 l2 l3 l4): on Windows
// in the COM GUID layout (l1 and the two halves of l2 little-endian), elsewhere
// in the order the text form reads. Bytes 8..15 are the same everywhere.
constexpr TUID makeTuid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4)
{
    TUID id{};
    auto put = [&id](int at, uint32_t v, int shift) { id.bytes[at] = static_cast<char>((v >> shift) & 0xFF); };
#if SHELVIX_COM_COMPATIBLE
    put(0, l1, 0), put(1, l1, 8), put(2, l1, 16), put(3, l1, 24);
    put(4, l2, 16), put(5, l2, 24), put(6, l2, 0), put(7, l2, 8);
#else
    put(0, l1, 24), put(1, l1, 16), put(2, l1, 8), put(3, l1, 0);
    put(4, l2, 24), put(5, l2, 16), put(6, l2, 8), put(7, l2, 0);
#endif
    put(8, l3, 24), put(9, l3, 16), put(10, l3, 8), put(11, l3, 0);
    put(12, l4, 24), put(13, l4, 16), put(14, l4, 8), put(15, l4, 0);
    return id;
}

// Identifiers are compared as 16 raw bytes.
inline bool tuidEquals(const char* bytes, const TUID& id)
{
    return std::memcmp(bytes, id.bytes, sizeof id.bytes) == 0;
}
