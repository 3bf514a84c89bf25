/*
 * Maps the PluginSession calls onto a VST 3 component, processor and controller. Parameter queries
 * go straight to the controller, while audio goes to the processor. arrangement_ ties the rest
 * together: propose() negotiates it with the processor, channels() counts its bits, activate()
 * passes it on and process() sizes its block by it. Negotiating deactivates the instance, so
 * setChannels() and describeAudio() belong before the activate() that precedes processing.
 */
#include "tools/shelvix-host/plugin/vst3_session.h"

#include "host/channel_block.h"
#include "host/parameter_changes.h"
#include "tools/moduleinfo/utf16_text.h"
#include "tools/shelvix-host/plugin/vst3_arrangements.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {

// instance_ is declared first and so is filled before the other two members, which read through
// it. controller_ is a plain pointer taken from instance_, not a reference of its own.
Vst3Session::Vst3Session(std::unique_ptr<host::PluginInstance> instance)
    : instance_(std::move(instance))
    , controller_(instance_->controller)
    , arrangement_(arrangementOf(kOutput))
{
}

std::vector<ParameterDescription> Vst3Session::parameters() const
{
    std::vector<ParameterDescription> parameters;
    const int32_t count = controller_->lpVtbl->getParameterCount(controller_);
    for (int32_t i = 0; i < count; ++i) {
        ParameterInfo info{};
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
        // The range is whatever the controller makes of the two ends of the normalized scale.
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
                // A bus that cannot be described is left out, but the others keep the processor's
                // own index, so the listed indexes may have gaps.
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
    json["layouts"] = Json::array();
    // Trying the layouts deactivates the instance, so this has to come before the activation
    // below, which latency and tail are read under.
    for (SpeakerArrangement a : acceptedArrangements())
        json["layouts"].push_back(
            {{"name", arrangementName(a)}, {"inputs", {channelCountOf(a)}}, {"outputs", {channelCountOf(a)}}});
    IAudioProcessor* processor = instance_->processor;
    json["sampleSizes"] = Json::array();
    if (processor->lpVtbl->canProcessSampleSize(processor, kSample32) == kResultOk)
        json["sampleSizes"].push_back(32);
    if (processor->lpVtbl->canProcessSampleSize(processor, kSample64) == kResultOk)
        json["sampleSizes"].push_back(64);
    // When activation fails the two keys are absent rather than zero. When it succeeds the
    // instance is left active.
    if (instance_->activate(48000)) {
        json["latencySamples"] = processor->lpVtbl->getLatencySamples(processor);
        json["tailSamples"] = processor->lpVtbl->getTailSamples(processor);
    }
    return json;
}

SpeakerArrangement Vst3Session::arrangementOf(int32_t direction) const
{
    IAudioProcessor* processor = instance_->processor;
    SpeakerArrangement arrangement = 0;
    // A processor that reports no arrangement counts as having 0 channels, which Renderer turns
    // down.
    if (processor->lpVtbl->getBusArrangement(processor, direction, 0, &arrangement) != kResultOk)
        return 0;
    return arrangement;
}

bool Vst3Session::propose(SpeakerArrangement arrangement)
{
    // VST 3 lets bus arrangements change only while the component is inactive.
    instance_->deactivate();
    IAudioProcessor* processor = instance_->processor;
    SpeakerArrangement in = arrangement, out = arrangement;
    // The result is ignored because the arrangements read back afterwards decide.
    processor->lpVtbl->setBusArrangements(processor, &in, 1, &out, 1);
    // A refusal leaves the nearest arrangement current: that one serves too
    // when it has the channels asked for.
    const SpeakerArrangement now = arrangementOf(kOutput);
    // Asked for 0x3f, a processor that settles on 0x633 in both directions still passes, as both
    // have 6 channels; one that settles on stereo fails. On failure arrangement_ keeps its old
    // value, even if the processor has moved to another.
    if (now != arrangementOf(kInput) || channelCountOf(now) != channelCountOf(arrangement))
        return false;
    arrangement_ = now;
    return true;
}

std::vector<SpeakerArrangement> Vst3Session::acceptedArrangements()
{
    const SpeakerArrangement own = arrangement_;
    std::vector<SpeakerArrangement> accepted;
    // propose() also succeeds on a substitute with the same channel count, so the exact bits are
    // compared to list only what was really taken.
    for (const NamedArrangement& a : standardArrangements())
        if (propose(a.bits) && arrangement_ == a.bits)
            accepted.push_back(a.bits);
    // The trials leave the processor on whichever arrangement came last, so the earlier one is
    // proposed again. arrangement_ is then set outright, since a trial may have changed it and
    // this proposal can be refused or answered with a substitute.
    propose(own);
    arrangement_ = own;
    return accepted;
}

int Vst3Session::channels() const
{
    return channelCountOf(arrangement_);
}

bool Vst3Session::setChannels(int count)
{
    // A count that already fits keeps the plug-in's present arrangement and does not deactivate
    // the instance.
    if (count == channels())
        return true;
    // The first arrangement of this count that propose() accepts wins, so the order of the table
    // sets the preference.
    for (const NamedArrangement& a : standardArrangements())
        if (channelCountOf(a.bits) == count && propose(a.bits))
            return true;
    return false;
}

bool Vst3Session::activate(double sampleRate, int32_t maxBlock)
{
    return instance_->activate(sampleRate, maxBlock, arrangement_);
}

bool Vst3Session::process(const float* const* in, float* const* out, int32_t count,
                          const std::vector<ParameterChange>& changes)
{
    // The queues must outlive the process call, as the block refers to them by pointer.
    host::ParameterChanges queues;
    for (const ParameterChange& c : changes)
        queues.add({c.id, 0, c.normalized});
    // Both in and out need channels() rows. Without changes the block gets a null pointer instead
    // of an empty list.
    host::ChannelBlock block(in, out, channels(), count, changes.empty() ? nullptr : &queues);
    IAudioProcessor* processor = instance_->processor;
    return processor->lpVtbl->process(processor, &block.data) == kResultOk;
}

}  // namespace shelvix_host
