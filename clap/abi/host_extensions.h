// Extensions a host may offer, fetched through clap_host::get_extension from
// the plug-in's init on. The pointer and each function in it may be NULL.
#pragma once

#include "clap/abi/version.h"

struct clap_host;

inline constexpr char CLAP_EXT_LOG[] = "clap.log";
inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

using clap_log_severity = int32_t;
inline constexpr clap_log_severity CLAP_LOG_DEBUG = 0;
inline constexpr clap_log_severity CLAP_LOG_INFO = 1;
inline constexpr clap_log_severity CLAP_LOG_WARNING = 2;
inline constexpr clap_log_severity CLAP_LOG_ERROR = 3;
inline constexpr clap_log_severity CLAP_LOG_FATAL = 4;
inline constexpr clap_log_severity CLAP_LOG_HOST_MISBEHAVING = 5;
inline constexpr clap_log_severity CLAP_LOG_PLUGIN_MISBEHAVING = 6;

struct clap_host_log {
    // thread-safe, not promised real-time safe
    void (*log)(const clap_host* host, clap_log_severity severity, const char* msg);
};
using clap_host_log_t = clap_host_log;
static_assert(sizeof(clap_host_log) == 8 && alignof(clap_host_log) == 8);

struct clap_host_thread_check {
    // thread-safe: whether the calling thread is the main thread, or the audio thread
    bool (*is_main_thread)(const clap_host* host);
    bool (*is_audio_thread)(const clap_host* host);
};
using clap_host_thread_check_t = clap_host_thread_check;
static_assert(sizeof(clap_host_thread_check) == 16 && alignof(clap_host_thread_check) == 8);
static_assert(offsetof(clap_host_thread_check, is_audio_thread) == 8);

// Bits of clap_host_params::rescan's flags.
inline constexpr uint32_t CLAP_PARAM_RESCAN_VALUES = 1;
inline constexpr uint32_t CLAP_PARAM_RESCAN_TEXT = 2;
inline constexpr uint32_t CLAP_PARAM_RESCAN_INFO = 4;
inline constexpr uint32_t CLAP_PARAM_RESCAN_ALL = 8;  // only while inactive
// Bits of clap_host_params::clear's flags.
inline constexpr uint32_t CLAP_PARAM_CLEAR_ALL = 1;
inline constexpr uint32_t CLAP_PARAM_CLEAR_AUTOMATIONS = 2;
inline constexpr uint32_t CLAP_PARAM_CLEAR_MODULATIONS = 4;

struct clap_host_params {
    // main: the parameters' values, texts or infos changed
    void (*rescan)(const clap_host* host, uint32_t flags);
    // main: forget automation or modulation of one parameter
    void (*clear)(const clap_host* host, clap_id param_id, uint32_t flags);
    // any thread but audio: asks for a params flush (or a process)
    void (*request_flush)(const clap_host* host);
};
using clap_host_params_t = clap_host_params;
static_assert(sizeof(clap_host_params) == 24 && alignof(clap_host_params) == 8);
static_assert(offsetof(clap_host_params, clear) == 8 && offsetof(clap_host_params, request_flush) == 16);

struct clap_host_state {
    // main: the state changed and should be saved (parameter changes imply it)
    void (*mark_dirty)(const clap_host* host);
};
using clap_host_state_t = clap_host_state;
static_assert(sizeof(clap_host_state) == 8 && alignof(clap_host_state) == 8);

struct clap_host_latency {
    // main, only inside activate: the plug-in's latency changed
    void (*changed)(const clap_host* host);
};
using clap_host_latency_t = clap_host_latency;
static_assert(sizeof(clap_host_latency) == 8 && alignof(clap_host_latency) == 8);

struct clap_host_tail {
    // audio: the plug-in's tail changed
    void (*changed)(const clap_host* host);
};
using clap_host_tail_t = clap_host_tail;
static_assert(sizeof(clap_host_tail) == 8 && alignof(clap_host_tail) == 8);
