// The factory's three functions; all thread-safe, none calls the host.
#include "clap/factory.h"

#include <cstring>

#include "clap/entry.h"
#include "clap/plugin_data.h"
#include "clap/shelf_plugin.h"

namespace {

// The mono plug-in first: hosts that take a file's first plug-in keep it.
const clap_plugin_descriptor* const descriptors[] = {&dataClapDescriptor, &dataClapStereoDescriptor};
constexpr uint32_t descriptorCount = sizeof descriptors / sizeof descriptors[0];

uint32_t factoryGetPluginCount(const clap_plugin_factory*)
{
    return descriptorCount;
}

const clap_plugin_descriptor* factoryGetPluginDescriptor(const clap_plugin_factory*, uint32_t index)
{
    return index < descriptorCount ? descriptors[index] : nullptr;
}

// Refused: a null host, a host of a development version (major 0), another
// plug-in's id (whole ids only), and a module not initialised (before init or
// after the last deinit).
const clap_plugin* factoryCreatePlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId)
{
    if (!host || !clapVersionIsCompatible(host->clap_version) || !pluginId || !moduleInitialized())
        return nullptr;
    for (const clap_plugin_descriptor* descriptor : descriptors)
        if (strcmp(pluginId, descriptor->id) == 0)
            return shelfPluginCreate(host, descriptor);
    return nullptr;
}

}  // namespace

const clap_plugin_factory clapFactory = {factoryGetPluginCount, factoryGetPluginDescriptor, factoryCreatePlugin};
