// get_extension and the small extensions: no latency, the tail of the
// filter memory (clap/shelf_plugin.cpp), and the same processing in real time
// and offline.
#include <cstring>

#include "clap/extensions.h"
#include "clap/shelf_plugin.h"

namespace {

uint32_t latencyGet(const clap_plugin*)
{
    return 0;
}

uint32_t tailGet(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    return shelf ? std::atomic_ref<uint32_t>(shelf->tailFrames).load(std::memory_order_relaxed) : 0;
}

bool renderHasHardRealtimeRequirement(const clap_plugin*)
{
    return false;
}

// Either mode is taken and changes nothing; an unknown one is refused.
bool renderSet(const clap_plugin* plugin, clap_plugin_render_mode mode)
{
    return initializedPlugin(plugin) && (mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE);
}

struct Extension {
    const char* id;
    const void* table;
};

const Extension extensions[] = {
    {CLAP_EXT_AUDIO_PORTS, &clapAudioPorts}, {CLAP_EXT_PARAMS, &clapParams}, {CLAP_EXT_STATE, &clapState},
    {CLAP_EXT_LATENCY, &clapLatency},        {CLAP_EXT_TAIL, &clapTail},     {CLAP_EXT_RENDER, &clapRender},
};

// The multichannel edition's in addition.
const Extension multichannelExtensions[] = {
    {CLAP_EXT_AUDIO_PORTS_CONFIG, &clapAudioPortsConfig},
    {CLAP_EXT_AUDIO_PORTS_CONFIG_INFO, &clapAudioPortsConfigInfo},
    {CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT, &clapAudioPortsConfigInfo},
    {CLAP_EXT_SURROUND, &clapSurround},
    {CLAP_EXT_SURROUND_COMPAT, &clapSurround},
};

}  // namespace

const clap_plugin_latency clapLatency = {latencyGet};
const clap_plugin_tail clapTail = {tailGet};
const clap_plugin_render clapRender = {renderHasHardRealtimeRequirement, renderSet};

// Whole ids only; nothing before the instance's init.
const void* shelfPluginGetExtension(const clap_plugin* plugin, const char* id)
{
    const ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!shelf || !id)
        return nullptr;
    for (const Extension& extension : extensions)
        if (strcmp(id, extension.id) == 0)
            return extension.table;
    if (shelf->multichannel)
        for (const Extension& extension : multichannelExtensions)
            if (strcmp(id, extension.id) == 0)
                return extension.table;
    return nullptr;
}
