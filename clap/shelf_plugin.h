// The CLAP plug-in instance: one heap record holding the clap_plugin the host
// sees, the shelf engine, the values as the audio thread applied them and the
// handover through which the host's threads meet it (clap/value_handover.h).
//
// The state flags follow the interface's lifecycle: init (once), then
// inactive <-> active <-> processing. Every function checks them and refuses
// a call the lifecycle does not allow, so that a host that breaks the order
// gets false, an error or nothing done, never a crash.
#pragma once

#include <atomic>

#include "clap/abi/host_extensions.h"
#include "clap/abi/plugin.h"
#include "clap/value_handover.h"
#include "engine/engine_channels.h"

struct ShelfPlugin {
    clap_plugin plugin;                  // handed to the host; plugin_data points at this record
    const clap_host* host;               // the host's, valid until after destroy
    const clap_host_params* hostParams;  // its params extension from init on, or null
    MultichannelEngine engine;           // the audio thread's while active, the main thread's otherwise
    ParameterValues audioValues;         // plain, as last handed to the engine; the engine's owner's
    ValueHandover values;
    uint8_t initialized;   // the instance's init succeeded (main thread)
    uint8_t active;        // between activate and deactivate (main thread; read on the audio thread)
    uint8_t processing;    // between start_processing and stop_processing (audio thread; read on main)
    uint32_t tailFrames;   // the tail at the rate of the last activate, 0 before; read on either thread
    uint8_t multichannel;  // the multichannel edition (fixed at creation)
    uint32_t portConfig;   // its port configuration (dataClapPortConfigs); changed only while inactive
};

// A new inactive instance of the plug-in the descriptor describes (one of
// clap/plugin_data.h's), at the defaults, or null without memory. Calls
// nothing of the host.
const clap_plugin* shelfPluginCreate(const clap_host* host, const clap_plugin_descriptor* descriptor);

// The record behind the host's handle, or null for a null handle.
inline ShelfPlugin* shelfPluginOf(const clap_plugin* plugin)
{
    return plugin ? static_cast<ShelfPlugin*>(plugin->plugin_data) : nullptr;
}

// The lifecycle flags, read and written atomically: the main thread and the
// audio thread may look at them at once.
inline bool flagIsSet(const uint8_t& flag)
{
    return std::atomic_ref<const uint8_t>(flag).load(std::memory_order_acquire) != 0;
}
inline void flagSet(uint8_t& flag, bool value)
{
    std::atomic_ref<uint8_t>(flag).store(value ? 1 : 0, std::memory_order_release);
}

// The record of an instance whose init succeeded, or null.
inline ShelfPlugin* initializedPlugin(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = shelfPluginOf(plugin);
    return shelf && flagIsSet(shelf->initialized) ? shelf : nullptr;
}

// The channels of each main port: 1 for the mono plug-in, the selected
// configuration's for the multichannel edition.
uint32_t shelfPluginChannels(const ShelfPlugin* shelf);

// clap_plugin::process (clap/plugin_process.cpp).
clap_process_status shelfPluginProcess(const clap_plugin* plugin, const clap_process* process);
// clap_plugin::get_extension (clap/plugin_extensions.cpp).
const void* shelfPluginGetExtension(const clap_plugin* plugin, const char* id);
