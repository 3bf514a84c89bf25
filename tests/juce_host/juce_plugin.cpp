/*
 * Wraps one hosted plug-in instance so that callers deal only in standard strings, vectors and
 * numbers. Creation scans the bundle, instantiates the first description found and indexes the
 * instance's parameters by numeric ID. Calls that take an ID go through that index, and the others
 * go straight to the instance. Callers create, choose a layout if they need one, prepare, and then
 * process block by block. The scan and the creation share one format object.
 */
#include "tests/juce_host/juce_plugin.h"

#include <map>

#include <juce_audio_processors/juce_audio_processors.h>

namespace hosted {
namespace {

juce::VST3PluginFormat& format()
{
    // Built at the first call and kept until the program exits, so scanning and instantiation use
    // the same object.
    static juce::VST3PluginFormat vst3;
    return vst3;
}

juce::String absolute(const std::string& path)
{
    // juce::File wants absolute paths. A relative one is resolved against the working directory,
    // so "out/a.vst3" run from /work becomes "/work/out/a.vst3"; an absolute one comes through as
    // it is.
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path)).getFullPathName();
}

juce::OwnedArray<juce::PluginDescription> descriptionsOf(const std::string& bundlePath)
{
    // The array owns the descriptions it points to, so a caller must keep it alive while it uses
    // any of them.
    juce::OwnedArray<juce::PluginDescription> found;
    format().findAllTypesForFile(found, absolute(bundlePath));
    return found;
}

}  // namespace

std::vector<Description> scan(const std::string& bundlePath)
{
    std::vector<Description> descriptions;
    for (const juce::PluginDescription* d : descriptionsOf(bundlePath))
        descriptions.push_back({d->name.toStdString(), d->manufacturerName.toStdString(), d->version.toStdString(),
                                d->category.toStdString(), d->pluginFormatName.toStdString(), d->isInstrument,
                                d->numInputChannels, d->numOutputChannels});
    return descriptions;
}

struct JucePlugin::Parts {
    std::unique_ptr<juce::AudioPluginInstance> instance;
    // Borrowed pointers: the instance owns its parameters, so they hold only as long as the
    // instance does.
    std::map<uint32_t, juce::HostedAudioProcessorParameter*> byId;

    // at() throws std::out_of_range for an unknown ID, where operator[] would insert a null
    // pointer that is then dereferenced.
    juce::HostedAudioProcessorParameter& parameter(uint32_t id) const { return *byId.at(id); }
};

JucePlugin::JucePlugin(std::unique_ptr<Parts> parts)
    : parts_(std::move(parts))
{
}

JucePlugin::~JucePlugin()
{
    // Runs before parts_ is destroyed, so the instance gives up its processing resources while it
    // is still whole, whether or not the caller called release().
    if (parts_->instance)
        parts_->instance->releaseResources();
}

std::unique_ptr<JucePlugin> JucePlugin::create(const std::string& bundlePath, std::string* error)
{
    auto found = descriptionsOf(bundlePath);
    if (found.isEmpty()) {
        *error = "JUCE finds no plug-in in " + bundlePath;
        return nullptr;
    }
    juce::String message;
    auto parts = std::make_unique<Parts>();
    // 44100 Hz and 1024 samples are only the setup for creation; prepare() gives the real rate and
    // block size later.
    parts->instance = format().createInstanceFromDescription(*found[0], 44100.0, 1024, message);
    if (!parts->instance) {
        *error = "JUCE cannot create the plug-in: " + message.toStdString();
        return nullptr;
    }
    for (juce::AudioProcessorParameter* p : parts->instance->getParameters()) {
        // Only hosted parameters have getParameterID. Refusing the others here is what lets
        // parameters() use a static_cast.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
        if (!hosted) {
            *error = "JUCE shows a parameter that is not a hosted one";
            return nullptr;
        }
        // The ID arrives as decimal text. It is read as 64 bits because a ParamID is unsigned:
        // 4000000000 would not fit a signed 32-bit int, but it survives the cast to uint32_t.
        parts->byId[static_cast<uint32_t>(hosted->getParameterID().getLargeIntValue())] = hosted;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<JucePlugin>(new JucePlugin(std::move(parts)));
}

std::string JucePlugin::name() const
{
    return parts_->instance->getName().toStdString();
}

bool JucePlugin::hasEditor() const
{
    return parts_->instance->hasEditor();
}

bool JucePlugin::createsNoEditor()
{
    return parts_->instance->createEditorIfNeeded() == nullptr;
}

int JucePlugin::inputChannels() const
{
    return parts_->instance->getTotalNumInputChannels();
}

int JucePlugin::outputChannels() const
{
    return parts_->instance->getTotalNumOutputChannels();
}

bool JucePlugin::usesMidi() const
{
    return parts_->instance->acceptsMidi() || parts_->instance->producesMidi();
}

int JucePlugin::latencySamples() const
{
    return parts_->instance->getLatencySamples();
}

std::vector<ParameterView> JucePlugin::parameters() const
{
    std::vector<ParameterView> views;
    for (juce::AudioProcessorParameter* p : parts_->instance->getParameters()) {
        auto* hosted = static_cast<juce::HostedAudioProcessorParameter*>(p);
        views.push_back({hosted->getParameterID().toStdString(), p->getName(1024).toStdString(),
                         p->getLabel().toStdString(), p->getDefaultValue(), p->getValue(), p->isAutomatable(),
                         p->isDiscrete(), p->getNumSteps()});
    }
    return views;
}

float JucePlugin::value(uint32_t id) const
{
    return parts_->parameter(id).getValue();
}

std::string JucePlugin::text(uint32_t id, float value) const
{
    return parts_->parameter(id).getText(value, 1024).toStdString();
}

float JucePlugin::valueForText(uint32_t id, const std::string& text) const
{
    return parts_->parameter(id).getValueForText(juce::String(text));
}

void JucePlugin::setValue(uint32_t id, float value)
{
    // Plain setValue does not tell the parameter's listeners, as setValueNotifyingHost would.
    parts_->parameter(id).setValue(value);
}

bool JucePlugin::setLayout(int channels)
{
    const juce::AudioChannelSet set = channels == 1   ? juce::AudioChannelSet::mono()
                                      : channels == 2 ? juce::AudioChannelSet::stereo()
                                      : channels == 6 ? juce::AudioChannelSet::create5point1()
                                                      : juce::AudioChannelSet::discreteChannels(channels);
    // One input and one output bus with the same channel set, which in-place processing relies on.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return parts_->instance->setBusesLayout(layout);
}

void JucePlugin::prepare(double sampleRate, int maxBlock)
{
    parts_->instance->prepareToPlay(sampleRate, maxBlock);
}

void JucePlugin::release()
{
    parts_->instance->releaseResources();
}

void JucePlugin::process(float* samples, int count)
{
    // The buffer refers to the caller's memory instead of copying it, so what processBlock writes
    // is the caller's result.
    float* channels[1] = {samples};
    juce::AudioBuffer<float> buffer(channels, 1, count);
    juce::MidiBuffer midi;
    parts_->instance->processBlock(buffer, midi);
}

void JucePlugin::process(float* const* channels, int count)
{
    // The caller passes no channel count: the array must hold a pointer for each input channel of
    // the current layout.
    juce::AudioBuffer<float> buffer(channels, parts_->instance->getTotalNumInputChannels(), count);
    juce::MidiBuffer midi;
    parts_->instance->processBlock(buffer, midi);
}

std::vector<uint8_t> JucePlugin::state()
{
    juce::MemoryBlock block;
    parts_->instance->getStateInformation(block);
    auto* bytes = static_cast<const uint8_t*>(block.getData());
    // Copies the bytes into the returned vector, since block frees its own at the end of the call.
    return {bytes, bytes + block.getSize()};
}

void JucePlugin::setState(const std::vector<uint8_t>& blob)
{
    parts_->instance->setStateInformation(blob.data(), static_cast<int>(blob.size()));
}

std::vector<uint8_t> componentStateIn(const std::vector<uint8_t>& blob)
{
    // Null if the blob lacks JUCE's binary XML header. This and the two later failures give an
    // empty vector, which a caller cannot tell from a component state of no bytes.
    auto xml = juce::AudioProcessor::getXmlFromBinary(blob.data(), static_cast<int>(blob.size()));
    if (!xml)
        return {};
    juce::XmlElement* component = xml->getChildByName("IComponent");
    if (!component)
        return {};
    juce::MemoryBlock block;
    // This reads MemoryBlock's own text format, a byte count, a dot and then the data, which a
    // standard base64 decoder does not understand.
    if (!block.fromBase64Encoding(component->getAllSubText()))
        return {};
    auto* bytes = static_cast<const uint8_t*>(block.getData());
    return {bytes, bytes + block.getSize()};
}

}  // namespace hosted
