// The plug-in factory and the descriptor it hands out.
#pragma once

#include "clap/abi/version.h"

struct clap_host;
struct clap_plugin;

inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

// Standard feature keywords (custom ones are "namespace:feature").
inline constexpr char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
inline constexpr char CLAP_PLUGIN_FEATURE_EQUALIZER[] = "equalizer";
inline constexpr char CLAP_PLUGIN_FEATURE_FILTER[] = "filter";
inline constexpr char CLAP_PLUGIN_FEATURE_MONO[] = "mono";
inline constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";
inline constexpr char CLAP_PLUGIN_FEATURE_SURROUND[] = "surround";

// Owned by the plug-in, valid until the entry's deinit. Strings are UTF-8; none
// should be NULL ("" is safer).
struct clap_plugin_descriptor {
    clap_version_t clap_version;  // the plug-in's CLAP version
    const char* id;               // mandatory, unique and stable (reverse-DNS); hosts save it in projects
    const char* name;             // mandatory display name
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;  // MAJOR(.MINOR(.REVISION)?)?( (Alpha|Beta) XREV)?
    const char* description;
    const char* const* features;  // keywords, ending with a NULL pointer; never NULL itself
};
using clap_plugin_descriptor_t = clap_plugin_descriptor;
static_assert(sizeof(clap_plugin_descriptor) == 88 && alignof(clap_plugin_descriptor) == 8);
static_assert(offsetof(clap_plugin_descriptor, id) == 16 && offsetof(clap_plugin_descriptor, name) == 24);
static_assert(offsetof(clap_plugin_descriptor, vendor) == 32 && offsetof(clap_plugin_descriptor, url) == 40);
static_assert(offsetof(clap_plugin_descriptor, manual_url) == 48);
static_assert(offsetof(clap_plugin_descriptor, support_url) == 56);
static_assert(offsetof(clap_plugin_descriptor, version) == 64);
static_assert(offsetof(clap_plugin_descriptor, description) == 72);
static_assert(offsetof(clap_plugin_descriptor, features) == 80);

// Every function is thread-safe and takes the factory first.
struct clap_plugin_factory {
    // the number of plug-ins the module offers
    uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    // the descriptor at index, or NULL for an index past the count
    const clap_plugin_descriptor* (*get_plugin_descriptor)(const clap_plugin_factory* factory, uint32_t index);
    // a new instance of the plug-in with this id (whole-string match), or NULL. host stays valid until after
    // the instance's destroy; no call into the host may happen here.
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                        const char* plugin_id);
};
using clap_plugin_factory_t = clap_plugin_factory;
static_assert(sizeof(clap_plugin_factory) == 24 && alignof(clap_plugin_factory) == 8);
static_assert(offsetof(clap_plugin_factory, get_plugin_descriptor) == 8);
static_assert(offsetof(clap_plugin_factory, create_plugin) == 16);
