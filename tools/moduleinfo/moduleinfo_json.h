// Writes a module description as moduleinfo.json, the file that hosts read
// from Contents/Resources instead of loading the module to scan it.
#pragma once

#include <string>

#include "tools/moduleinfo/module_description.h"

namespace moduleinfo {

// The whole file, keys in the order of the format's documentation, ending in a newline.
std::string moduleInfoJson(const ModuleDescription& module);

}  // namespace moduleinfo
