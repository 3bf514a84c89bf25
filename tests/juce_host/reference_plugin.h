// The plug-in driven through our own harness (host/), as the reference that
// JUCE's view is compared with. The interface carries no VST 3 types, so the
// JUCE side links it without ever seeing our declarations next to JUCE's copy
// of the SDK.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reference {

// One parameter as the controller's getParameterInfo describes it.
struct ParameterFacts {
    uint32_t id;
    std::string title;
    std::string units;
    int32_t stepCount;
    double defaultNormalized;
    bool canAutomate;
};

// A parameter change, sent as one point at sample offset 0 of the next block.
struct Change {
    uint32_t id;
    double normalized;
};

class Plugin {
public:
    // Processor and controller through the bundle's factory, initialized and
    // with the processor's state shown in the controller. Null on failure.
    static std::unique_ptr<Plugin> create(const std::string& bundlePath, std::string* error);
    ~Plugin();

    std::vector<ParameterFacts> parameters() const;
    double normalized(uint32_t id) const;  // getParamNormalized
    std::optional<std::string> text(uint32_t id, double normalized) const;
    std::optional<double> valueForText(uint32_t id, const std::string& text) const;

    bool activate(double sampleRate, int32_t maxBlock);
    // The main buses as mono (1), stereo (2) or 5.1 (6); false when refused.
    bool activate(double sampleRate, int32_t maxBlock, int channels);
    // One mono block in place; false unless the processor answers kResultOk.
    bool process(float* samples, int32_t count, const std::vector<Change>& changes);
    // One block of the activated channel count in place.
    bool process(float* const* channels, int32_t count, const std::vector<Change>& changes);

    std::vector<uint8_t> saveState();                   // the processor's getState
    bool loadState(const std::vector<uint8_t>& bytes);  // setState and setComponentState

private:
    struct Parts;
    explicit Plugin(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace reference
