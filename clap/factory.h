// The plug-in factory: the mono plug-in and the multichannel edition, each
// created on the heap per instance.
#pragma once

#include "clap/abi/factory.h"

extern const clap_plugin_factory clapFactory;
