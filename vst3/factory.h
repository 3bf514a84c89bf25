// The module's one static factory object.
#pragma once

#include "vst3/abi/factory.h"

extern IPluginFactory3 factory;
