// The state extension and the host's streams. The format is the plug-in's own.
// A stream may move fewer bytes per call than asked, even one: both sides
// loop until everything is read or written.
#pragma once

#include "clap/abi/version.h"

struct clap_plugin;

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_istream {
    void* ctx;  // the host's
    // up to size bytes into buffer: the count read, maybe fewer than asked; 0 at the end, -1 on error
    int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
};
using clap_istream_t = clap_istream;
static_assert(sizeof(clap_istream) == 16 && alignof(clap_istream) == 8);
static_assert(offsetof(clap_istream, read) == 8);

struct clap_ostream {
    void* ctx;  // the host's
    // up to size bytes from buffer: the count written, maybe fewer than asked; -1 on error
    int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};
using clap_ostream_t = clap_ostream;
static_assert(sizeof(clap_ostream) == 16 && alignof(clap_ostream) == 8);
static_assert(offsetof(clap_ostream, write) == 8);

// Both main thread, possibly while processing: loaded values reach the audio thread without locks.
struct clap_plugin_state {
    // true when the whole state was written
    bool (*save)(const clap_plugin* plugin, const clap_ostream* stream);
    // true when the state was restored; false leaves every value as it was
    bool (*load)(const clap_plugin* plugin, const clap_istream* stream);
};
using clap_plugin_state_t = clap_plugin_state;
static_assert(sizeof(clap_plugin_state) == 16 && alignof(clap_plugin_state) == 8);
static_assert(offsetof(clap_plugin_state, load) == 8);
