// The LV2 module: the shelf engine behind the LV2 descriptor's callbacks.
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

struct ShelfPlugin {
    Engine engine;
    const float* input;
    float* output;
    const float* controls[parameterCount];  // the host's control ports, by row
    float values[parameterCount];           // plain values the engine has, by row
    bool starting;                          // activated, not run since
};

// The value of a control port as the engine takes it, or false to keep the
// last one: a port not connected yet, or a NaN.
bool controlValue(const ShelfPlugin* plugin, uint64_t k, float* value)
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
void takeControls(ShelfPlugin* plugin)
{
    for (uint64_t k = 0; k < parameterCount; ++k) {
        float value;
        if (controlValue(plugin, k, &value) && !(value == plugin->values[k])) {
            plugin->values[k] = value;
            engineSetParameter(&plugin->engine, parameterRecordAt(k)->index, value);
        }
    }
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*)
{
    // The engine needs a rate a float holds, above zero (a NaN fails too).
    if (!(rate > 0 && rate <= 3.4e38))
        return nullptr;
    auto* plugin = static_cast<ShelfPlugin*>(calloc(1, sizeof(ShelfPlugin)));
    if (!plugin)
        return nullptr;
    engineInitAtDefaults(&plugin->engine, plugin->values);
    engineSetSampleRate(&plugin->engine, static_cast<float>(rate));
    engineReset(&plugin->engine);
    return plugin;
}

void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    auto* plugin = static_cast<ShelfPlugin*>(instance);
    if (port == lv2PortAudioInput)
        plugin->input = static_cast<const float*>(data);
    else if (port == lv2PortAudioOutput)
        plugin->output = static_cast<float*>(data);
    else if (port >= lv2PortFirstControl && port < lv2PortCount)
        plugin->controls[port - lv2PortFirstControl] = static_cast<const float*>(data);
}

// Starts from silence. Hosts (Ardour loading a session, lv2file) activate
// while the ports still hold the defaults and write the saved values just
// before the first run(), so that run() starts on them without a glide.
void activate(LV2_Handle instance)
{
    auto* plugin = static_cast<ShelfPlugin*>(instance);
    takeControls(plugin);
    engineReset(&plugin->engine);
    plugin->starting = true;
}

void run(LV2_Handle instance, uint32_t sampleCount)
{
    auto* plugin = static_cast<ShelfPlugin*>(instance);
    const DenormalMode callerMode = denormalModeEnter();
    takeControls(plugin);
    if (plugin->starting) {
        engineReset(&plugin->engine);  // no sample has gone through since activate
        plugin->starting = false;
    }
    if (plugin->input && plugin->output)
        engineProcessBlock(&plugin->engine, &plugin->input, &plugin->output, sampleCount);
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

const LV2_Descriptor descriptor = {
    dataLv2PluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
