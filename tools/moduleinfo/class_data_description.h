// The module's description taken from its compiled-in class data, without
// loading the module: what the build writes into every bundle it makes,
// whatever the platform of the bundle.
#pragma once

#include <string>

#include "tools/moduleinfo/module_description.h"

namespace moduleinfo {

ModuleDescription classDataDescription(const std::string& moduleName);

}  // namespace moduleinfo
