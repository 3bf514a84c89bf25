// The factory's three functions; all thread-safe, none calls the host.
#include "clap/factory.h"

#include <cstring>

#include "clap/entry.h"
#include "clap/plugin_data.h"
#include "clap/shelf_plugin.h"

namespace {

uint32_t factoryGetPluginCount(const clap_plugin_factory*)
{
    return 1;
}

const clap_plugin_descriptor* factoryGetPluginDescriptor(const clap_plugin_factory*, uint32_t index)
{
    return index == 0 ? &dataClapDescriptor : nullptr;
}

// Refused: a null host, a host of a development version (major 0), another
// plug-in's id, and a module not initialised (before init or after the last
// deinit).
const clap_plugin* factoryCreatePlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId)
{
    if (!host || !clapVersionIsCompatible(host->clap_version) || !pluginId || strcmp(pluginId, dataClapPluginId) != 0 ||
        !moduleInitialized())
        return nullptr;
    return shelfPluginCreate(host);
}

}  // namespace

const clap_plugin_factory clapFactory = {factoryGetPluginCount, factoryGetPluginDescriptor, factoryCreatePlugin};
