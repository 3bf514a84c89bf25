// The plug-in factory: one plug-in, created on the heap per instance.
#pragma once

#include "clap/abi/factory.h"

extern const clap_plugin_factory clapFactory;
