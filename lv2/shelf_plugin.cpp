// The LV2 module: the shelf engine behind the LV2 descriptors' callbacks, one
// descriptor per plug-in of lv2/plugin_data.h: the mono plug-in on the mono
// engine, the stereo one on the multichannel engine (one glide for both
// channels, each channel the mono plug-in's bits on it alone).
// Control values are read once at the start of each run() and applied before
// the block, as the VST 3 processor applies a change at offset 0; the first
// run() after activate starts on the values the ports hold then, without a
// glide. run() allocates nothing, takes no lock and calls nothing of the system.
#include <cstdlib>

#include <lv2/core/lv2.h>

#include "core/engine_defaults.h"
#include "engine/denormal_mode.h"
#include "engine/engine_block.h"
#include "lv2/plugin_data.h"

namespace {

template<class AnyEngine, uint32_t Channels> struct ShelfPlugin {
    static constexpr uint32_t channels = Channels;
    AnyEngine engine;
    const float* inputs[Channels];
    float* outputs[Channels];
    const float* controls[parameterCount];  // the host's control ports, by row
    float values[parameterCount];           // plain values the engine has, by row
    bool starting;                          // activated, not run since
};

using MonoPlugin = ShelfPlugin<Engine, 1>;
using StereoPlugin = ShelfPlugin<MultichannelEngine, 2>;
static_assert(lv2Plugins[0].channels == MonoPlugin::channels && lv2Plugins[1].channels == StereoPlugin::channels);

// The value of a control port as the engine takes it, or false to keep the
// last one: a port not connected yet, or a NaN.
template<class Plugin> bool controlValue(const Plugin* plugin, uint64_t k, float* value)
{
    if (!plugin->controls[k])
        return false;
    const double raw = *plugin->controls[k];
    if (raw != raw)
        return false;
    *value = static_cast<float>(parameterAdjust(parameterRecordAt(k), raw));
    return true;
}

// Hands changed control values to the engine, which glides to them.
template<class Plugin> void takeControls(Plugin* plugin)
{
    for (uint64_t k = 0; k < parameterCount; ++k) {
        float value;
        if (controlValue(plugin, k, &value) && !(value == plugin->values[k])) {
            plugin->values[k] = value;
            engineSetParameter(&plugin->engine, parameterRecordAt(k)->index, value);
        }
    }
}

inline void setChannels(Engine*, uint32_t)
{
}
inline void setChannels(MultichannelEngine* engine, uint32_t channels)
{
    engineSetChannels(engine, channels);
}

template<class Plugin>
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*)
{
    // The engine needs a rate a float holds, above zero (a NaN fails too).
    if (!(rate > 0 && rate <= 3.4e38))
        return nullptr;
    auto* plugin = static_cast<Plugin*>(calloc(1, sizeof(Plugin)));
    if (!plugin)
        return nullptr;
    engineInitAtDefaults(&plugin->engine, plugin->values);
    setChannels(&plugin->engine, Plugin::channels);
    engineSetSampleRate(&plugin->engine, static_cast<float>(rate));
    engineReset(&plugin->engine);
    return plugin;
}

// Ports as lv2/plugin_data.h numbers them; other indices are ignored.
template<class Plugin> void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    auto* plugin = static_cast<Plugin*>(instance);
    constexpr uint32_t channels = Plugin::channels;
    if (port < channels)
        plugin->inputs[port] = static_cast<const float*>(data);
    else if (port < 2 * channels)
        plugin->outputs[port - channels] = static_cast<float*>(data);
    else if (port < 2 * channels + parameterCount)
        plugin->controls[port - 2 * channels] = static_cast<const float*>(data);
}

// Starts from silence. Hosts (Ardour loading a session, lv2file) activate
// while the ports still hold the defaults and write the saved values just
// before the first run(), so that run() starts on them without a glide.
template<class Plugin> void activate(LV2_Handle instance)
{
    auto* plugin = static_cast<Plugin*>(instance);
    takeControls(plugin);
    engineReset(&plugin->engine);
    plugin->starting = true;
}

// Every audio port connected: the engine runs; otherwise nothing is touched.
template<class Plugin> bool audioConnected(const Plugin* plugin)
{
    for (uint32_t c = 0; c < Plugin::channels; ++c)
        if (!plugin->inputs[c] || !plugin->outputs[c])
            return false;
    return true;
}

template<class Plugin> void run(LV2_Handle instance, uint32_t sampleCount)
{
    auto* plugin = static_cast<Plugin*>(instance);
    const DenormalMode callerMode = denormalModeEnter();
    takeControls(plugin);
    if (plugin->starting) {
        engineReset(&plugin->engine);  // no sample has gone through since activate
        plugin->starting = false;
    }
    if (audioConnected(plugin))
        engineProcessBlock(&plugin->engine, plugin->inputs, plugin->outputs, sampleCount);
    denormalModeLeave(callerMode);
}

void deactivate(LV2_Handle)
{
}

void cleanup(LV2_Handle instance)
{
    free(instance);
}

const void* extensionData(const char*)
{
    return nullptr;
}

template<class Plugin> constexpr LV2_Descriptor descriptorOf(const char* uri)
{
    return {uri,     instantiate<Plugin>, connectPort<Plugin>, activate<Plugin>, run<Plugin>, deactivate,
            cleanup, extensionData};
}

const LV2_Descriptor descriptors[] = {
    descriptorOf<MonoPlugin>(lv2Plugins[0].uri),
    descriptorOf<StereoPlugin>(lv2Plugins[1].uri),
};
static_assert(sizeof descriptors / sizeof descriptors[0] == lv2PluginCount);

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index < lv2PluginCount ? &descriptors[index] : nullptr;
}
