// What every fuzzer shares: the instrumented bundle, loaded and entered once
// per process as a host does, objects made through its factory, the catalogue
// the plug-in must keep to, and the failure that libFuzzer records.
#pragma once

#include <cstdint>

#include "host/module_loader.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/edit_controller.h"

namespace fuzz {

// An invariant broke: says which and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define FUZZ_REQUIRE(condition, ...)   \
    do {                               \
        if (!(condition))              \
            ::fuzz::fail(__VA_ARGS__); \
    } while (0)

// The module, opened from $SHELVIX_BUNDLE or this build's bundle, entered on
// first use and kept for the life of the process.
host::Module& module();
IPluginFactory3* factory();

// New objects through the factory, each with one reference, not initialized.
IComponent* createProcessor();
IEditController* createController();

// A host context that fails the run if the plug-in calls it at all.
FUnknown* silentContext();

// The catalogue as hosts see it.
inline constexpr ParamID cutoffId = 0x6a566fcd;
inline constexpr ParamID gainId = 0x686af6ff;
struct Range {
    double min, max;
    bool holds(double plain) const { return plain >= min && plain <= max; }
};
inline constexpr Range cutoffRange{20.0, 20000.0};
inline constexpr Range gainRange{-20.0, 20.0};
inline constexpr float defaultCutoff = 1000.0f;
inline constexpr float defaultGain = 0.0f;

// Samples of at most this magnitude cannot overflow on their way through the
// filter, whatever the parameters: the output must then stay finite.
inline constexpr float finiteInputBound = 1e30f;

// MXCSR without the sticky exception flags, which any arithmetic may set.
uint32_t floatingPointMode();
void setFloatingPointMode(uint32_t mode);

}  // namespace fuzz
