/*
 * Wraps one plug-in instance so that callers need not deal with its separate interfaces: the
 * controller lists the parameters and converts their values, the component lists the buses, and
 * the processor reports its abilities and runs the audio. Every such call goes through the
 * interface's function table and passes the interface itself as first argument. The session owns
 * the instance and keeps a plain pointer to its controller. Activation sets the rate and block
 * size and has to come before processing.
 */
#include "tools/shelvix-host/plugin/vst3_session.h"

#include "host/parameter_changes.h"
#include "tools/moduleinfo/utf16_text.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {

// The controller is read from instance_, since the argument is already empty by then. Members are
// initialized in the order of their declaration, so instance_ must stay declared before
// controller_. The argument must not be null.
Vst3Session::Vst3Session(std::unique_ptr<host::PluginInstance> instance)
    : instance_(std::move(instance))
    , controller_(instance_->controller)
{
}

std::vector<ParameterDescription> Vst3Session::parameters() const
{
    std::vector<ParameterDescription> parameters;
    const int32_t count = controller_->lpVtbl->getParameterCount(controller_);
    for (int32_t i = 0; i < count; ++i) {
        ParameterInfo info{};
        // One parameter that cannot be described ends the whole listing with an error, so a caller
        // does not work with a list that has gaps.
        if (controller_->lpVtbl->getParameterInfo(controller_, i, &info) != kResultOk)
            throw ToolError("the controller describes no parameter " + std::to_string(i) + " of " +
                            std::to_string(count));
        ParameterDescription p;
        p.id = info.id;
        p.title = moduleinfo::utf16ToUtf8(info.title);
        p.shortTitle = moduleinfo::utf16ToUtf8(info.shortTitle);
        p.units = moduleinfo::utf16ToUtf8(info.units);
        p.stepCount = info.stepCount;
        p.flags = info.flags;
        p.defaultNormalized = info.defaultNormalizedValue;
        // ParameterInfo holds no plain range, so the limits come from converting the normalized
        // ends 0 and 1.
        p.minimum = plainOf(info.id, 0.0);
        p.maximum = plainOf(info.id, 1.0);
        parameters.push_back(p);
    }
    return parameters;
}

double Vst3Session::plainOf(ParamID id, double normalized) const
{
    return controller_->lpVtbl->normalizedParamToPlain(controller_, id, normalized);
}

double Vst3Session::normalizedOf(ParamID id, double plain) const
{
    return controller_->lpVtbl->plainParamToNormalized(controller_, id, plain);
}

std::string Vst3Session::textOf(ParamID id, double normalized) const
{
    String128 text{};
    // A refusal gives an empty string, which the caller cannot tell from a parameter whose text is
    // empty.
    if (controller_->lpVtbl->getParamStringByValue(controller_, id, normalized, text) != kResultOk)
        return "";
    return moduleinfo::utf16ToUtf8(text);
}

nlohmann::ordered_json Vst3Session::describeAudio()
{
    using Json = nlohmann::ordered_json;
    IComponent* component = instance_->component;
    Json json;
    json["buses"] = Json::array();
    for (int32_t type : {kAudio, kEvent})
        for (int32_t direction : {kInput, kOutput}) {
            const int32_t count = component->lpVtbl->getBusCount(component, type, direction);
            for (int32_t i = 0; i < count; ++i) {
                BusInfo bus{};
                // A bus that gives no information is left out, but "index" keeps the plug-in's own
                // numbering and may then skip a number.
                if (component->lpVtbl->getBusInfo(component, type, direction, i, &bus) != kResultOk)
                    continue;
                json["buses"].push_back({{"media", type == kAudio ? "audio" : "event"},
                                         {"direction", direction == kInput ? "input" : "output"},
                                         {"index", i},
                                         {"name", moduleinfo::utf16ToUtf8(bus.name)},
                                         {"channels", bus.channelCount},
                                         {"type", bus.busType == kMain ? "main" : "aux"},
                                         {"defaultActive", (bus.flags & kDefaultActive) != 0}});
            }
        }
    IAudioProcessor* processor = instance_->processor;
    json["sampleSizes"] = Json::array();
    if (processor->lpVtbl->canProcessSampleSize(processor, kSample32) == kResultOk)
        json["sampleSizes"].push_back(32);
    if (processor->lpVtbl->canProcessSampleSize(processor, kSample64) == kResultOk)
        json["sampleSizes"].push_back(64);
    // Latency and tail can depend on the setup, so they are asked after activation; if that fails,
    // both keys are absent. The instance stays activated at 48 kHz, so a caller with another rate
    // must call activate() afterwards.
    if (instance_->activate(48000)) {
        json["latencySamples"] = processor->lpVtbl->getLatencySamples(processor);
        json["tailSamples"] = processor->lpVtbl->getTailSamples(processor);
    }
    return json;
}

bool Vst3Session::activate(double sampleRate, int32_t maxBlock)
{
    return instance_->activate(sampleRate, maxBlock);
}

bool Vst3Session::process(const float* in, float* out, int32_t count, const std::vector<ParameterChange>& changes)
{
    // The queues live on the stack and have to last until process() returns. A block without
    // changes passes null instead of an empty list.
    host::ParameterChanges queues;
    for (const ParameterChange& c : changes)
        queues.add({c.id, 0, c.normalized});
    return instance_->process(in, out, count, changes.empty() ? nullptr : &queues) == kResultOk;
}

}  // namespace shelvix_host
