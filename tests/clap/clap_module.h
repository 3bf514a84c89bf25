// The built shelvix.clap, loaded once per test program and initialised as a
// host does, and small helpers for talking to it: an instance with a host
// record of its own, the parameters' ids and the plain values of the
// settings as event values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clap_host/host_record.h"
#include "clap_host/module_file.h"
#include "clap_host/plugin_instance.h"
#include "metadata/parameters.h"

namespace claptest {

// The module file: $SHELVIX_CLAP, else the one this build makes.
std::string modulePath();
// Opened and initialised on first use, deinitialised at program end.
claphost::Module& module();
const clap_plugin_factory* factory();

inline constexpr char monoPluginId[] = "example.velkaran.shelvix";
inline constexpr char stereoPluginId[] = "example.velkaran.shelvix.stereo";

// A host record and an instance of the plug-in created with it (the mono
// plug-in unless another id is given).
struct Session {
    // Also activates and starts processing when a rate is given.
    explicit Session(double sampleRate = 0, const char* pluginId = nullptr);
    claphost::HostRecord host;
    std::unique_ptr<claphost::Instance> instance;
};

inline constexpr clap_id cutoffId = dataCutoffParameterId, gainId = dataGainParameterId;

// The event value a host sends for a plain value in the parameter's unit:
// Gain in dB, Cutoff as its position 0..1 on the logarithmic scale (a CLAP
// host moves values linearly), the VST 3 build's normalized value.
double eventValue(clap_id id, double plain);

}  // namespace claptest
