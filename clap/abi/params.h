// The params extension: the plug-in's parameters as the host lists, shows and
// automates them. Values are plain (in the parameter's own unit) everywhere:
// ranges, get_value, events and the text functions. There is no taper field:
// a generic slider moves a value linearly between min and max.
#pragma once

#include "clap/abi/events.h"

struct clap_plugin;

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

// Bits of clap_param_info::flags.
inline constexpr uint32_t CLAP_PARAM_IS_STEPPED = 0x1;  // integer; the double is truncated
inline constexpr uint32_t CLAP_PARAM_IS_PERIODIC = 0x2;
inline constexpr uint32_t CLAP_PARAM_IS_HIDDEN = 0x4;
inline constexpr uint32_t CLAP_PARAM_IS_READONLY = 0x8;  // the host can't set it
inline constexpr uint32_t CLAP_PARAM_IS_BYPASS = 0x10;   // at most one; 0 off, 1 on; implies stepped
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE = 0x20;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 0x40;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 0x80;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 0x100;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 0x200;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE = 0x400;  // accepts CLAP_EVENT_PARAM_MOD
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 0x800;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_KEY = 0x1000;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 0x2000;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_PORT = 0x4000;
inline constexpr uint32_t CLAP_PARAM_REQUIRES_PROCESS = 0x8000;  // changes go through process while active
inline constexpr uint32_t CLAP_PARAM_IS_ENUM = 0x10000;          // needs stepped; every value has a text

// Filled by the plug-in into the host's struct, which may hold garbage before.
struct clap_param_info {
    clap_id id;                   // stable for ever (projects refer to it); never CLAP_INVALID_ID
    uint32_t flags;               // CLAP_PARAM_* bits
    void* cookie;                 // the plug-in's choice, returned in events (or NULL)
    char name[CLAP_NAME_SIZE];    // display name, no module prefix
    char module[CLAP_PATH_SIZE];  // "/"-separated group path, "" for none
    double min_value;             // plain, finite
    double max_value;             // plain, finite
    double default_value;         // plain, in [min_value, max_value]
};
using clap_param_info_t = clap_param_info;
static_assert(sizeof(clap_param_info) == 1320 && alignof(clap_param_info) == 8);
static_assert(offsetof(clap_param_info, flags) == 4 && offsetof(clap_param_info, cookie) == 8);
static_assert(offsetof(clap_param_info, name) == 16 && offsetof(clap_param_info, module) == 272);
static_assert(offsetof(clap_param_info, min_value) == 1296 && offsetof(clap_param_info, max_value) == 1304);
static_assert(offsetof(clap_param_info, default_value) == 1312);

struct clap_plugin_params {
    // main: the number of parameters
    uint32_t (*count)(const clap_plugin* plugin);
    // main: fills every field of *param_info; false for an index past the count
    bool (*get_info)(const clap_plugin* plugin, uint32_t param_index, clap_param_info* param_info);
    // main: the current plain value, including changes flushed or processed
    bool (*get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
    // main: the text of a plain value, at most out_buffer_capacity bytes with the NUL
    bool (*value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                          uint32_t out_buffer_capacity);
    // main: the plain value of a text; false for text it can't read
    bool (*text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    // audio if active, else main; never concurrently with process: applies the events to the stored values at
    // once and may push output events
    void (*flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};
using clap_plugin_params_t = clap_plugin_params;
static_assert(sizeof(clap_plugin_params) == 48 && alignof(clap_plugin_params) == 8);
static_assert(offsetof(clap_plugin_params, get_info) == 8 && offsetof(clap_plugin_params, get_value) == 16);
static_assert(offsetof(clap_plugin_params, value_to_text) == 24);
static_assert(offsetof(clap_plugin_params, text_to_value) == 32 && offsetof(clap_plugin_params, flush) == 40);
