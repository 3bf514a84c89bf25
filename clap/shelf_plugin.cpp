// The instance's lifecycle: creation, init, activation, processing on and
// off, reset and destruction.
#include "clap/shelf_plugin.h"

#include <cfloat>
#include <cstdlib>

#include "clap/abi/params.h"
#include "clap/abi/tail.h"
#include "clap/param_events.h"
#include "clap/plugin_data.h"
#include "core/engine_defaults.h"

namespace {

// How long the output rings after the input falls silent: the low-pass
// memory, at the slowest pole the rows allow (Cutoff 20 Hz / sqrt(10) at
// +20 dB), takes this long to fall by 140 dB, so that the output of a
// full-scale signal amplified by 20 dB ends below -120 dBFS.
constexpr double tailSeconds = 16.11809565095832 /* ln 1e7 */ / (2 * 3.141592653589793 * 20 / 3.1622776601683795);

// The host's params extension is looked up here, where the interface first
// allows it; a host without one (or without get_extension) is fine.
bool pluginInit(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = shelfPluginOf(plugin);
    if (!shelf || flagIsSet(shelf->initialized))
        return false;
    const clap_host* host = shelf->host;
    if (host->get_extension)
        shelf->hostParams = static_cast<const clap_host_params*>(host->get_extension(host, CLAP_EXT_PARAMS));
    flagSet(shelf->initialized, true);
    return true;
}

void pluginDeactivate(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = shelfPluginOf(plugin);
    if (!shelf)
        return;
    // A host that deactivates while processing has stopped processing too.
    flagSet(shelf->processing, false);
    flagSet(shelf->active, false);
}

// Also while active or processing, against the rule: it deactivates first.
void pluginDestroy(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = shelfPluginOf(plugin);
    if (!shelf)
        return;
    pluginDeactivate(plugin);
    free(shelf);
}

// Starts on the current values without a glide, a state loaded before
// included, from silence. The engine takes blocks of any length, so the frame
// counts the host announces are not needed (hosts get them wrong: min above
// max, zeros, longer blocks than announced). Refused: a second activate, and
// a rate that is no positive finite float (as the VST 3 processor's setup
// refuses it: it would break the filters' coefficients).
bool pluginActivate(const clap_plugin* plugin, double sampleRate, uint32_t, uint32_t)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    const float rate = static_cast<float>(sampleRate);
    if (!shelf || flagIsSet(shelf->active) || !(rate > 0.0f && rate <= FLT_MAX))
        return false;
    paramTakeHandover(shelf);
    engineSetSampleRate(&shelf->engine, rate);
    engineReset(&shelf->engine);
    const double tail = sampleRate * tailSeconds + 1;
    std::atomic_ref<uint32_t>(shelf->tailFrames)
        .store(tail < CLAP_TAIL_INFINITE ? static_cast<uint32_t>(tail) : CLAP_TAIL_INFINITE - 1,
               std::memory_order_relaxed);
    flagSet(shelf->active, true);
    return true;
}

bool pluginStartProcessing(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    if (!shelf || !flagIsSet(shelf->active) || flagIsSet(shelf->processing))
        return false;
    flagSet(shelf->processing, true);
    return true;
}

void pluginStopProcessing(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = shelfPluginOf(plugin);
    if (shelf)
        flagSet(shelf->processing, false);
}

// Clears the filter memory and ends any glide; the values stay.
void pluginReset(const clap_plugin* plugin)
{
    ShelfPlugin* shelf = initializedPlugin(plugin);
    if (shelf && flagIsSet(shelf->active))
        engineReset(&shelf->engine);
}

void pluginOnMainThread(const clap_plugin*)
{
}

}  // namespace

uint32_t shelfPluginChannels(const ShelfPlugin* shelf)
{
    return shelf->multichannel ? dataClapPortConfigs[shelf->portConfig].channels : 1;
}

const clap_plugin* shelfPluginCreate(const clap_host* host, const clap_plugin_descriptor* descriptor)
{
    auto* shelf = static_cast<ShelfPlugin*>(calloc(1, sizeof(ShelfPlugin)));
    if (!shelf)
        return nullptr;
    shelf->plugin = {descriptor,
                     shelf,
                     pluginInit,
                     pluginDestroy,
                     pluginActivate,
                     pluginDeactivate,
                     pluginStartProcessing,
                     pluginStopProcessing,
                     pluginReset,
                     shelfPluginProcess,
                     shelfPluginGetExtension,
                     pluginOnMainThread};
    shelf->host = host;
    engineInitAtDefaults(&shelf->engine, shelf->audioValues);
    shelf->multichannel = descriptor == &dataClapStereoDescriptor;
    shelf->portConfig = dataClapDefaultPortConfig;
    engineSetChannels(&shelf->engine, shelfPluginChannels(shelf));
    handoverInit(&shelf->values, shelf->audioValues);
    return &shelf->plugin;
}
