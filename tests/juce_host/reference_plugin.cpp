/*
 * Drives the plug-in through its VST 3 interfaces with this project's own host classes, as the
 * yardstick for what JUCE gives. Creation enters the module and makes an instance from its
 * factory. Questions about parameters go to the controller, while activation, audio and state go
 * through the instance. Activation must come before processing, and the activation that takes a
 * channel count also decides how many channels the multichannel process call reads.
 */
#include "tests/juce_host/reference_plugin.h"

#include "host/channel_block.h"
#include "host/module_loader.h"
#include "host/parameter_changes.h"
#include "host/plugin_instance.h"
#include "host/text.h"

namespace reference {

struct Plugin::Parts {
    std::unique_ptr<host::PluginInstance> instance;
    // Set by the activate overload that takes a channel count and read by the process overload
    // that takes an array of channels; the mono calls leave it alone.
    int32_t channels = 1;
};

Plugin::Plugin(std::unique_ptr<Parts> parts)
    : parts_(std::move(parts))
{
}
Plugin::~Plugin() = default;

std::unique_ptr<Plugin> Plugin::create(const std::string& bundlePath, std::string* error)
{
    // Entered once per program and exited at its end, after JUCE has let go
    // of its own handle to the same file.
    host::Module* module = host::enteredModule(bundlePath, error);
    if (!module)
        return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->instance = host::PluginInstance::create(module->factory(), error);
    if (!parts->instance)
        return nullptr;
    return std::unique_ptr<Plugin>(new Plugin(std::move(parts)));
}

std::vector<ParameterFacts> Plugin::parameters() const
{
    // The interfaces are used in their C form: each call goes through lpVtbl and passes the object
    // itself as the first argument.
    IEditController* controller = parts_->instance->controller;
    std::vector<ParameterFacts> facts;
    const int32_t count = controller->lpVtbl->getParameterCount(controller);
    for (int32_t i = 0; i < count; ++i) {
        ParameterInfo info{};
        // A parameter whose info cannot be read is left out, so the result can be shorter than
        // count and a position in it need not be the controller's index.
        if (controller->lpVtbl->getParameterInfo(controller, i, &info) != kResultOk)
            continue;
        facts.push_back({info.id, host::toUtf8(info.title), host::toUtf8(info.units), info.stepCount,
                         info.defaultNormalizedValue, (info.flags & kCanAutomate) != 0});
    }
    return facts;
}

double Plugin::normalized(uint32_t id) const
{
    IEditController* controller = parts_->instance->controller;
    return controller->lpVtbl->getParamNormalized(controller, id);
}

std::optional<std::string> Plugin::text(uint32_t id, double normalized) const
{
    IEditController* controller = parts_->instance->controller;
    // Zeroed, so it reads as an empty string until the controller writes to it. Failure comes back
    // as nullopt, which keeps it apart from a text that is really empty.
    String128 string{};
    if (controller->lpVtbl->getParamStringByValue(controller, id, normalized, string) != kResultOk)
        return std::nullopt;
    return host::toUtf8(string);
}

std::optional<double> Plugin::valueForText(uint32_t id, const std::string& text) const
{
    IEditController* controller = parts_->instance->controller;
    String128 string{};
    // The controller takes UTF-16 in a fixed array of 128 units, so the UTF-8 text is converted
    // first.
    host::toString128(text, string);
    ParamValue value = 0;
    if (controller->lpVtbl->getParamValueByString(controller, id, string, &value) != kResultOk)
        return std::nullopt;
    return value;
}

bool Plugin::activate(double sampleRate, int32_t maxBlock)
{
    return parts_->instance->activate(sampleRate, maxBlock);
}

bool Plugin::activate(double sampleRate, int32_t maxBlock, int channels)
{
    // One bit for each speaker: 0x3f is binary 111111, six channels.
    constexpr SpeakerArrangement k51 = 0x3f;  // L R C Lfe Ls Rs
    const SpeakerArrangement arrangement = channels == 1 ? kMono : channels == 2 ? kStereo : channels == 6 ? k51 : 0;
    parts_->channels = channels;
    // A count other than 1, 2 or 6 has arrangement 0, so 4 channels, for example, gives false
    // without the instance being asked.
    return arrangement && parts_->instance->activate(sampleRate, maxBlock, arrangement);
}

bool Plugin::process(float* const* channels, int32_t count, const std::vector<Change>& changes)
{
    host::ParameterChanges queues;
    // Every change sits at offset 0, the start of the block, which is where JUCE puts a value set
    // between blocks.
    for (const Change& change : changes)
        queues.add({change.id, 0, change.normalized});
    // The same pointers serve as input and output, so the block is processed in place. The block
    // is given the address of queues, which must therefore outlive the process call.
    host::ChannelBlock block(channels, channels, parts_->channels, count, &queues);
    IAudioProcessor* processor = parts_->instance->processor;
    return processor->lpVtbl->process(processor, &block.data) == kResultOk;
}

bool Plugin::process(float* samples, int32_t count, const std::vector<Change>& changes)
{
    host::ParameterChanges queues;
    for (const Change& change : changes)
        queues.add({change.id, 0, change.normalized});
    // The mono path uses the instance's own process call and does not look at the stored channel
    // count, so it belongs with the activate overload without one.
    return parts_->instance->process(samples, samples, count, &queues) == kResultOk;
}

std::vector<uint8_t> Plugin::saveState()
{
    return parts_->instance->saveState();
}

bool Plugin::loadState(const std::vector<uint8_t>& bytes)
{
    return parts_->instance->loadState(bytes);
}

}  // namespace reference
