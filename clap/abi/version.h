// clap_version and the basic types every other CLAP declaration uses. The
// interface is plain C: structs of data and function pointers, each function
// taking its struct's own address first; no packing anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

using clap_id = uint32_t;  // parameter, port and other identifiers
inline constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFF;

inline constexpr uint32_t CLAP_NAME_SIZE = 256;   // fixed name buffers, NUL included
inline constexpr uint32_t CLAP_PATH_SIZE = 1024;  // fixed path buffers, NUL included

struct clap_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
using clap_version_t = clap_version;
static_assert(sizeof(clap_version) == 12 && alignof(clap_version) == 4);
static_assert(offsetof(clap_version, minor) == 4 && offsetof(clap_version, revision) == 8);

// The headers these declarations follow; the plug-in writes it wherever a
// struct starts with a clap_version.
inline constexpr clap_version CLAP_VERSION = {1, 2, 10};

// A host or plug-in is compatible iff its major version is at least 1 (0.x
// were development versions), whatever the minor.
constexpr bool clapVersionIsCompatible(clap_version v)
{
    return v.major >= 1;
}

static_assert(sizeof(bool) == 1);  // the interface's bool is one byte, never int
