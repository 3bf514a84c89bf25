// The module's description as its factory reports it, read the way SDK hosts
// read it: the Unicode class descriptions when the factory offers
// IPluginFactory3, else the extended ones, else the plain ones; a class
// without a vendor takes the factory's.
#pragma once

#include <string>

#include "tools/moduleinfo/module_description.h"
#include "vst3/abi/factory.h"

namespace shelvix_host {

// `moduleName` is the bundle's name; the module's version is its first
// processor class's (throws ToolError when the factory cannot describe a class).
moduleinfo::ModuleDescription factoryDescription(IPluginFactory3* factory, const std::string& moduleName);

}  // namespace shelvix_host
