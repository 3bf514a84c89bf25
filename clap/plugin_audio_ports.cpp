// The audio-ports extension: one mono main port each way, an in-place pair.
#include <cstring>

#include "clap/extensions.h"
#include "clap/plugin_data.h"
#include "clap/shelf_plugin.h"

namespace {

uint32_t portsCount(const clap_plugin* plugin, bool)
{
    return initializedPlugin(plugin) ? 1 : 0;
}

// Every field is written, the host's struct may hold anything before.
bool portsGet(const clap_plugin* plugin, uint32_t index, bool isInput, clap_audio_port_info* info)
{
    if (!initializedPlugin(plugin) || index != 0 || !info)
        return false;
    memset(info, 0, sizeof *info);
    info->id = dataClapPortId;
    strncpy(info->name, isInput ? dataClapInputName : dataClapOutputName, sizeof info->name - 1);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 1;
    info->port_type = CLAP_PORT_MONO;
    info->in_place_pair = dataClapPortId;
    return true;
}

}  // namespace

const clap_plugin_audio_ports clapAudioPorts = {portsCount, portsGet};
