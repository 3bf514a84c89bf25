// The audio-ports extension: one main port each way, an in-place pair, mono
// for the mono plug-in and the selected configuration's channels for the
// multichannel edition; and the edition's port configurations (mono, stereo,
// 7.1 surround), their info, and the speakers of the surround one.
#include <cstring>

#include "clap/extensions.h"
#include "clap/plugin_data.h"
#include "clap/shelf_plugin.h"

namespace {

// Every field is written, the host's struct may hold anything before.
void describePort(uint32_t channels, const char* portType, bool isInput, clap_audio_port_info* info)
{
    memset(info, 0, sizeof *info);
    info->id = dataClapPortId;
    strncpy(info->name, isInput ? dataClapInputName : dataClapOutputName, sizeof info->name - 1);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = channels;
    info->port_type = portType;
    info->in_place_pair = dataClapPortId;
}

uint32_t portsCount(const clap_plugin* plugin, bool)
{
    return initializedPlugin(plugin) ? 1 : 0;
}

bool portsGet(const clap_plugin* plugin, uint32_t index, bool isInput, clap_audio_port_info* info)
{
    const ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!shelf || index != 0 || !info)
        return false;
    if (shelf->multichannel) {
        const ClapPortConfig& config = dataClapPortConfigs[shelf->portConfig];
        describePort(config.channels, config.portType, isInput, info);
    } else {
        describePort(1, CLAP_PORT_MONO, isInput, info);
    }
    return true;
}

// The multichannel edition's instance, or null (the mono plug-in does not
// offer these extensions; a host that calls them anyway gets nothing).
ShelfPlugin* multichannelPlugin(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    return shelf && shelf->multichannel ? shelf : nullptr;
}

uint32_t configsCount(const clap_plugin* plugin)
{
    return multichannelPlugin(plugin) ? dataClapPortConfigCount : 0;
}

bool configsGet(const clap_plugin* plugin, uint32_t index, clap_audio_ports_config* config)
{
    if (!multichannelPlugin(plugin) || index >= dataClapPortConfigCount || !config)
        return false;
    const ClapPortConfig& row = dataClapPortConfigs[index];
    memset(config, 0, sizeof *config);
    config->id = index;
    strncpy(config->name, row.name, sizeof config->name - 1);
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = row.channels;
    config->main_input_port_type = row.portType;
    config->has_main_output = true;
    config->main_output_channel_count = row.channels;
    config->main_output_port_type = row.portType;
    return true;
}

// Only while inactive, as the interface says: the engine's channels change
// with it, and their memory starts from silence.
bool configsSelect(const clap_plugin* plugin, clap_id configId)
{
    ShelfPlugin* shelf = multichannelPlugin(plugin);
    if (!shelf || flagIsSet(shelf->active) || configId >= dataClapPortConfigCount)
        return false;
    shelf->portConfig = configId;
    engineSetChannels(&shelf->engine, dataClapPortConfigs[configId].channels);
    return true;
}

clap_id configsCurrent(const clap_plugin* plugin)
{
    const ShelfPlugin* shelf = multichannelPlugin(plugin);
    return shelf ? shelf->portConfig : CLAP_INVALID_ID;
}

bool configsPort(const clap_plugin* plugin, clap_id configId, uint32_t index, bool isInput, clap_audio_port_info* info)
{
    if (!multichannelPlugin(plugin) || configId >= dataClapPortConfigCount || index != 0 || !info)
        return false;
    describePort(dataClapPortConfigs[configId].channels, dataClapPortConfigs[configId].portType, isInput, info);
    return true;
}

constexpr uint64_t surroundMask()
{
    uint64_t mask = 0;
    for (uint8_t speaker : dataClapSurroundMap)
        mask |= uint64_t{1} << speaker;
    return mask;
}

bool surroundMaskSupported(const clap_plugin* plugin, uint64_t mask)
{
    return multichannelPlugin(plugin) && mask == surroundMask();
}

// The speakers of the surround configuration's port; nothing for the others,
// which are no surround ports, and nothing for a map without room.
uint32_t surroundChannelMap(const clap_plugin* plugin, bool, uint32_t index, uint8_t* map, uint32_t capacity)
{
    const ShelfPlugin* shelf = multichannelPlugin(plugin);
    if (!shelf || index != 0 || !map ||
        strcmp(dataClapPortConfigs[shelf->portConfig].portType, CLAP_PORT_SURROUND) != 0 ||
        capacity < sizeof dataClapSurroundMap)
        return 0;
    memcpy(map, dataClapSurroundMap, sizeof dataClapSurroundMap);
    return sizeof dataClapSurroundMap;
}

}  // namespace

const clap_plugin_audio_ports clapAudioPorts = {portsCount, portsGet};
const clap_plugin_audio_ports_config clapAudioPortsConfig = {configsCount, configsGet, configsSelect};
const clap_plugin_audio_ports_config_info clapAudioPortsConfigInfo = {configsCurrent, configsPort};
const clap_plugin_surround clapSurround = {surroundMaskSupported, surroundChannelMap};
