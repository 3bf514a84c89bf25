// The two VST 3 editions side by side, each loaded from its bundle and
// driven only through its exports: the mono bundle (the one the other tests
// use, $SHELVIX_BUNDLE) and the multichannel one ($SHELVIX_STEREO_BUNDLE,
// else the one this build makes), with a host's multichannel block.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_objects.h"
#include "host/module_loader.h"
#include "host/parameter_changes.h"
#include "metadata/parameters.h"
#include "tests/support/bundle.h"
#include "vst3/abi/audio_processor.h"
#include "vst3/abi/component.h"
#include "vst3/abi/factory.h"

namespace stereo {

inline constexpr ParamID cutoff = dataCutoffParameterId;
inline constexpr ParamID gain = dataGainParameterId;

// A plain value as the host sends it, by the parameter's own mapping.
inline double normalizedOf(ParamID id, double plain)
{
    return parameterPlainToNormalized(parameterRecordAt(parameterIndexById(id)), plain);
}
inline double cutoffNormalized(double hz)
{
    return normalizedOf(cutoff, hz);
}
inline double gainNormalized(double db)
{
    return normalizedOf(gain, db);
}

IPluginFactory3* monoFactory();
IPluginFactory3* stereoFactory();

// A processor of a factory's first class, initialized, not yet active.
class Processor {
public:
    explicit Processor(IPluginFactory3* factory);
    ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    tresult arrange(SpeakerArrangement in, SpeakerArrangement out);
    SpeakerArrangement arrangement(int32_t dir);
    int32_t busChannels(int32_t dir);
    // Both buses on, 32-bit samples at the rate, setActive(true).
    void activate(double sampleRate = 48000.0);
    void deactivate();

    // One block of in.size() channels (in place when out is in), with the
    // changes. numChannels is what the host claims, the channel count by default.
    tresult process(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, size_t from,
                    size_t frames, IParameterChanges* changes = nullptr, int32_t numChannels = -1);

    std::vector<uint8_t> saveState();
    tresult loadState(const std::vector<uint8_t>& bytes);

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;

private:
    host::HostContext context_;
    bool active_ = false;
};

// Each channel through the mono bundle alone, as a block of `frames` whose
// points act at their offsets: the mono bundle gets the block cut at each
// point's offset, the points at offset 0 of the piece that starts there
// (points at or past the end open the next block).
std::vector<float> monoReference(const std::vector<float>& in, const std::vector<std::vector<host::Point>>& blocks,
                                 const std::vector<size_t>& frames);

// A different signal on each channel.
std::vector<float> channelSignal(size_t channel, size_t frames);

}  // namespace stereo
