// clap_plugin, the instance, and clap_host, the host's side of it.
// Lifecycle: create_plugin, init, then inactive <-> (activate/deactivate)
// active <-> (start_processing/stop_processing) processing. "main" is one OS
// thread for the instance's life; "audio" is a role that may move between
// threads but never runs two of its functions at once; main-thread functions
// may overlap audio-thread ones.
#pragma once

#include "clap/abi/factory.h"
#include "clap/abi/process.h"

struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;  // the plug-in's; the host never reads it
    // main, once: true leaves it inactive, false has the host destroy it. Host extensions usable from here.
    bool (*init)(const clap_plugin* plugin);
    // main, inactive (also after a failed init): frees the instance
    void (*destroy)(const clap_plugin* plugin);
    // main, inactive; may allocate. The rate holds until deactivate; frames_count of every process call lies in
    // [min_frames_count, max_frames_count]. May call the host's latency changed. true: now active.
    bool (*activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    // main, active
    void (*deactivate)(const clap_plugin* plugin);
    // audio, active and not processing: true means process may follow
    bool (*start_processing)(const clap_plugin* plugin);
    // audio, processing
    void (*stop_processing)(const clap_plugin* plugin);
    // audio, active: clears signal memory, keeps parameter values
    void (*reset)(const clap_plugin* plugin);
    // audio, processing: one block; every pointer in process is valid only until return
    clap_process_status (*process)(const clap_plugin* plugin, const clap_process* process);
    // thread-safe, after init: the extension with this id (whole-string match), or NULL; valid until destroy
    const void* (*get_extension)(const clap_plugin* plugin, const char* id);
    // main, after the host's request_callback
    void (*on_main_thread)(const clap_plugin* plugin);
};
using clap_plugin_t = clap_plugin;
static_assert(sizeof(clap_plugin) == 96 && alignof(clap_plugin) == 8);
static_assert(offsetof(clap_plugin, plugin_data) == 8 && offsetof(clap_plugin, init) == 16);
static_assert(offsetof(clap_plugin, destroy) == 24 && offsetof(clap_plugin, activate) == 32);
static_assert(offsetof(clap_plugin, deactivate) == 40 && offsetof(clap_plugin, start_processing) == 48);
static_assert(offsetof(clap_plugin, stop_processing) == 56 && offsetof(clap_plugin, reset) == 64);
static_assert(offsetof(clap_plugin, process) == 72 && offsetof(clap_plugin, get_extension) == 80);
static_assert(offsetof(clap_plugin, on_main_thread) == 88);

// Filled by the host; valid until after the instance's destroy.
struct clap_host {
    clap_version_t clap_version;  // the host's; compatible iff major >= 1
    void* host_data;              // the host's
    const char* name;             // mandatory
    const char* vendor;           // may be NULL
    const char* url;              // may be NULL
    const char* version;          // mandatory
    // thread-safe, from the plug-in's init on: a host extension, or NULL (may be NULL for every id)
    const void* (*get_extension)(const clap_host* host, const char* extension_id);
    // thread-safe: asks for deactivate and activate again
    void (*request_restart)(const clap_host* host);
    // thread-safe: asks for activate and process (a wake-up)
    void (*request_process)(const clap_host* host);
    // thread-safe: asks for on_main_thread soon (typically within 33 ms)
    void (*request_callback)(const clap_host* host);
};
using clap_host_t = clap_host;
static_assert(sizeof(clap_host) == 88 && alignof(clap_host) == 8);
static_assert(offsetof(clap_host, host_data) == 16 && offsetof(clap_host, name) == 24);
static_assert(offsetof(clap_host, vendor) == 32 && offsetof(clap_host, url) == 40);
static_assert(offsetof(clap_host, version) == 48 && offsetof(clap_host, get_extension) == 56);
static_assert(offsetof(clap_host, request_restart) == 64 && offsetof(clap_host, request_process) == 72);
static_assert(offsetof(clap_host, request_callback) == 80);
