/*
 * Computes the samples and parameter values that tests expect of a render, by calling the engine
 * without the plug-in around it. The constructor repeats a host's start-up calls, after which set
 * and process may be called block by block; the engine keeps its filter state between calls, so
 * their order and the block sizes must match the render being compared. Both switch the denormal
 * mode on around the engine call and put the caller's mode back. The free functions ask the
 * plug-in's controller for the parameter values instead.
 */
#include "tests/tools/reference_shelf.h"

#include <algorithm>

#include "engine/denormal_mode.h"

namespace tooltest {

ReferenceShelf::ReferenceShelf(float sampleRate, float cutoff, float gainDb)
    : sampleRate_(sampleRate)
{
    engineInit(&engine_);
    engineSetParameter(&engine_, engineParameterCutoff, 1000.0f);
    engineSetParameter(&engine_, engineParameterGain, 0.0f);
    engineSetSampleRate(&engine_, sampleRate_);
    engineReset(&engine_);
    set(engineParameterCutoff, cutoff);
    set(engineParameterGain, gainDb);
    process(nullptr, nullptr, 0);
    engineSetSampleRate(&engine_, sampleRate_);
    engineReset(&engine_);
}

void ReferenceShelf::set(size_t engineIndex, float value)
{
    const DenormalMode mode = denormalModeEnter();
    engineSetParameter(&engine_, engineIndex, value);
    denormalModeLeave(mode);
}

void ReferenceShelf::process(const float* in, float* out, size_t count)
{
    // Stands in for a null buffer. It holds a single float, so a null pointer may only come with a
    // count of 0, as in the constructor.
    float none = 0;
    const float* inputs[1] = {in ? in : &none};
    float* outputs[1] = {out ? out : &none};
    const DenormalMode mode = denormalModeEnter();
    engineProcess(&engine_, inputs, outputs, count);
    denormalModeLeave(mode);
}

std::vector<float> ReferenceShelf::process(const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    process(in.data(), out.data(), in.size());
    return out;
}

float pluginPlainOfNormalized(host::PluginInstance& instance, ParamID id, double normalized, double low, double high)
{
    IEditController* c = instance.controller;
    return static_cast<float>(std::clamp(c->lpVtbl->normalizedParamToPlain(c, id, normalized), low, high));
}

float pluginPlain(host::PluginInstance& instance, ParamID id, double plain, double low, double high)
{
    // A plain value beyond the range is first held to 0 or 1; the second clamp, in plain units,
    // catches what rounding in the conversion back may add before the value is narrowed to float.
    const double normalized = std::clamp(instance.plainToNormalized(id, plain), 0.0, 1.0);
    return pluginPlainOfNormalized(instance, id, normalized, low, high);
}

}  // namespace tooltest
