// The bundle as JUCE's VST 3 hosting (VST3PluginFormat) sees and drives it,
// behind an interface without JUCE or VST 3 types. Everything but process
// belongs on JUCE's message thread (see juce_runtime.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hosted {

// One PluginDescription from JUCE's scan of a bundle.
struct Description {
    std::string name;
    std::string manufacturer;
    std::string version;
    std::string category;
    std::string format;
    bool isInstrument;
    int inputChannels;
    int outputChannels;
};

std::vector<Description> scan(const std::string& bundlePath);

// A parameter as JUCE's generic editors and automation see it.
struct ParameterView {
    std::string id;  // JUCE's getParameterID: the VST 3 ParamID in decimal
    std::string name;
    std::string label;
    float defaultValue;
    float value;
    bool automatable;
    bool discrete;
    int steps;
};

class JucePlugin {
public:
    // Scans the bundle and creates its first class through
    // createInstanceFromDescription, as a host does. Null on failure.
    static std::unique_ptr<JucePlugin> create(const std::string& bundlePath, std::string* error);
    ~JucePlugin();

    std::string name() const;
    bool hasEditor() const;
    bool createsNoEditor();  // createEditorIfNeeded gives nothing
    int inputChannels() const;
    int outputChannels() const;
    bool usesMidi() const;
    int latencySamples() const;

    std::vector<ParameterView> parameters() const;
    // By VST 3 ParamID; the ID must name one of parameters().
    float value(uint32_t id) const;
    std::string text(uint32_t id, float value) const;
    float valueForText(uint32_t id, const std::string& text) const;
    // As automation does: JUCE hands it to the controller now and to the
    // processor as one point at offset 0 of the next block.
    void setValue(uint32_t id, float value);

    // Main input and output buses of this many channels (mono, stereo, 5.1
    // or discrete), asked before prepare as a host does; false when the
    // plug-in refuses them.
    bool setLayout(int channels);

    void prepare(double sampleRate, int maxBlock);  // prepareToPlay
    void release();                                 // releaseResources
    // One mono block in place, through processBlock; any thread.
    void process(float* samples, int count);
    // One block of inputChannels() channels in place.
    void process(float* const* channels, int count);

    std::vector<uint8_t> state();                     // getStateInformation
    void setState(const std::vector<uint8_t>& blob);  // setStateInformation

private:
    struct Parts;
    explicit JucePlugin(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

// The processor's own state inside a blob of getStateInformation; empty if
// the blob holds none.
std::vector<uint8_t> componentStateIn(const std::vector<uint8_t>& blob);

}  // namespace hosted
