// clap_entry: the one exported data symbol of a CLAP module.
#pragma once

#include "clap/abi/version.h"

struct clap_plugin_entry {
    clap_version_t clap_version;  // the module's CLAP version
    // any thread, never concurrently with deinit or any other call into the module: path of the .clap file
    // (the bundle on macOS). Fast, no user interaction. true on success or when already initialised; after
    // false the host calls nothing, not even deinit. Repeated calls are counted.
    bool (*init)(const char* plugin_path);
    // same thread rule: undoes one successful init; only init may follow
    void (*deinit)(void);
    // thread-safe: the factory for a known id, else NULL; never freed by the host
    const void* (*get_factory)(const char* factory_id);
};
using clap_plugin_entry_t = clap_plugin_entry;
static_assert(sizeof(clap_plugin_entry) == 40 && alignof(clap_plugin_entry) == 8);
static_assert(offsetof(clap_plugin_entry, init) == 16 && offsetof(clap_plugin_entry, deinit) == 24);
static_assert(offsetof(clap_plugin_entry, get_factory) == 32);
