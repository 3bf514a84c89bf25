// What every fuzzer shares: the instrumented bundle, loaded and entered once
// per process as a host does, objects made through its factory, the catalogue
// the plug-in must keep to, and the failure that libFuzzer records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/module_loader.h"
#include "metadata/parameters.h"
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

// The catalogue the plug-in must keep to: the parameter rows
// (metadata/parameters.h). Value arrays are by row position.
inline bool inRange(uint64_t k, double plain)
{
    return plain >= parameterRows[k].min && plain <= parameterRows[k].max;
}
template<typename T> bool allInRange(const T (&values)[parameterCount])
{
    for (uint64_t k = 0; k < parameterCount; ++k)
        if (!inRange(k, values[k]))
            return false;
    return true;
}

// Each row's default plain value, as the processor (float) or the
// controller (double) holds it after initialize.
template<typename T> void setDefaults(T (&values)[parameterCount])
{
    for (uint64_t k = 0; k < parameterCount; ++k)
        values[k] = static_cast<T>(parameterRows[k].def);
}

// "Cutoff 1000 Hz, Gain 0 dB": values for a failure's message.
template<typename T> std::string valuesText(const T (&values)[parameterCount])
{
    std::string text;
    for (uint64_t k = 0; k < parameterCount; ++k) {
        char one[96];
        snprintf(one, sizeof one, "%s%s %.9g %s", k ? ", " : "", parameterRows[k].title, static_cast<double>(values[k]),
                 parameterRows[k].units);
        text += one;
    }
    return text;
}

// Samples of at most this magnitude cannot overflow on their way through the
// filter, whatever the parameters: the output must then stay finite.
inline constexpr float finiteInputBound = 1e30f;

// MXCSR without the sticky exception flags, which any arithmetic may set.
uint32_t floatingPointMode();
void setFloatingPointMode(uint32_t mode);

}  // namespace fuzz
