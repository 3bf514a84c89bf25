/*
 * Drives one processor instance through the C interface in the order a host uses: create,
 * initialize, arrange, activate, process, deactivate, release. The same class wraps either bundle,
 * which lets monoReference play a single channel through the mono one and give the output a
 * multichannel run must match. The reference cuts blocks at their points, so the mono bundle only
 * gets changes at offset 0. Signals are computed from the channel number, so both runs can be fed
 * the same samples.
 */
#include "tests/stereo/stereo_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/channel_block.h"
#include "host/memory_stream.h"

namespace stereo {

namespace {

std::string pathFrom(const char* variable, const char* fallback)
{
    const char* path = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return path && *path ? path : fallback;
}

IPluginFactory3* factoryOf(const std::string& path)
{
    std::string error;
    host::Module* module = host::enteredModule(path, &error);
    if (!module) {
        fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
        // Without the bundle there is nothing to test, so the whole program stops instead of
        // failing one test.
        std::abort();
    }
    return module->factory();
}

}  // namespace

IPluginFactory3* monoFactory()
{
    return factoryOf(pathFrom("SHELVIX_BUNDLE", SHELVIX_BUNDLE_DEFAULT));
}

IPluginFactory3* stereoFactory()
{
    return factoryOf(pathFrom("SHELVIX_STEREO_BUNDLE", SHELVIX_STEREO_BUNDLE_DEFAULT));
}

// Leaves two references held, one from createInstance and one from queryInterface; the destructor
// gives back both. The component is initialized with a pointer to context_, a member, which
// therefore lives until the destructor's body has released everything.
Processor::Processor(IPluginFactory3* factory)
{
    PClassInfo info{};
    factory->lpVtbl->getClassInfo(factory, 0, &info);
    void* obj = nullptr;
    if (factory->lpVtbl->createInstance(factory, info.cid, Steinberg_Vst_IComponent_iid.bytes, &obj) != kResultOk)
        std::abort();
    component = static_cast<IComponent*>(obj);
    component->lpVtbl->initialize(component, &context_);
    component->lpVtbl->queryInterface(component, Steinberg_Vst_IAudioProcessor_iid.bytes, &obj);
    processor = static_cast<IAudioProcessor*>(obj);
}

// Processing stops first, and terminate comes before the component's last release, since the
// pointer may not be used after it.
Processor::~Processor()
{
    deactivate();
    processor->lpVtbl->release(processor);
    component->lpVtbl->terminate(component);
    component->lpVtbl->release(component);
}

tresult Processor::arrange(SpeakerArrangement in, SpeakerArrangement out)
{
    return processor->lpVtbl->setBusArrangements(processor, &in, 1, &out, 1);
}

SpeakerArrangement Processor::arrangement(int32_t dir)
{
    // All 64 bits set is no layout the tests expect, so a call that leaves this unwritten cannot
    // pass for a right answer.
    SpeakerArrangement a = ~SpeakerArrangement{0};
    EXPECT_EQ(processor->lpVtbl->getBusArrangement(processor, dir, 0, &a), kResultOk);
    return a;
}

int32_t Processor::busChannels(int32_t dir)
{
    BusInfo info{};
    EXPECT_EQ(component->lpVtbl->getBusInfo(component, kAudio, dir, 0, &info), kResultOk);
    return info.channelCount;
}

// Setup has to come before setActive. A failed ASSERT returns early with active_ still false, so
// deactivate then sends no setActive(0). Blocks may have up to 4096 frames.
void Processor::activate(double sampleRate)
{
    component->lpVtbl->activateBus(component, kAudio, kInput, 0, 1);
    component->lpVtbl->activateBus(component, kAudio, kOutput, 0, 1);
    ProcessSetup setup{kRealtime, kSample32, 4096, sampleRate};
    ASSERT_EQ(processor->lpVtbl->setupProcessing(processor, &setup), kResultOk);
    ASSERT_EQ(component->lpVtbl->setActive(component, 1), kResultOk);
    active_ = true;
}

// The flag makes a second call harmless, so the destructor can call this whether or not the test
// already did.
void Processor::deactivate()
{
    if (active_)
        component->lpVtbl->setActive(component, 0);
    active_ = false;
}

// Passing the same vectors as in and out processes in place. Nothing checks the range: every
// channel must hold at least from + frames samples.
tresult Processor::process(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, size_t from,
                           size_t frames, IParameterChanges* changes, int32_t numChannels)
{
    std::vector<float*> inChannels, outChannels;
    for (auto& channel : in)
        inChannels.push_back(channel.data() + from);
    for (auto& channel : out)
        outChannels.push_back(channel.data() + from);
    AudioBusBuffers inBus{}, outBus{};
    // A numChannels of 0 or more replaces the count told to the processor, but not the number of
    // pointers behind it; a negative one means the real sizes.
    inBus.numChannels = numChannels >= 0 ? numChannels : static_cast<int32_t>(in.size());
    inBus.channelBuffers32 = inChannels.data();
    outBus.numChannels = numChannels >= 0 ? numChannels : static_cast<int32_t>(out.size());
    outBus.channelBuffers32 = outChannels.data();
    ProcessData data{};
    host::describeBlock(data, inBus, outBus, static_cast<int32_t>(frames), changes);
    return processor->lpVtbl->process(processor, &data);
}

std::vector<uint8_t> Processor::saveState()
{
    host::MemoryStream stream;
    if (component->lpVtbl->getState(component, &stream) != kResultOk)
        return {};
    return stream.bytes;
}

tresult Processor::loadState(const std::vector<uint8_t>& bytes)
{
    host::MemoryStream stream(bytes);
    return component->lpVtbl->setState(component, &stream);
}

// Each block is cut at the points inside it, so every point falls on offset 0 of a slice. A block
// of 512 frames with points at 0, 130 and 131 is played as slices of 130, 1 and 381 frames.
std::vector<float> monoReference(const std::vector<float>& in, const std::vector<std::vector<host::Point>>& blocks,
                                 const std::vector<size_t>& frames)
{
    Processor mono(monoFactory());
    EXPECT_EQ(mono.arrange(kMono, kMono), kResultOk);
    mono.activate();
    std::vector<std::vector<float>> x{in};
    std::vector<host::Point> pending;  // points at or past the end of the block before
    size_t start = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const size_t n = frames[b];
        // Negative offsets count as 0. Cutting, matching and deferring all use this rule, so a
        // point acts in one slice or waits, never both.
        auto offsetOf = [](const host::Point& p) { return p.offset > 0 ? static_cast<size_t>(p.offset) : size_t{0}; };
        std::vector<size_t> cuts{0};
        for (const host::Point& p : blocks[b])
            if (offsetOf(p) > 0 && offsetOf(p) < n)
                cuts.push_back(offsetOf(p));
        std::sort(cuts.begin(), cuts.end());
        // Two points on one frame must give one cut, or their slice would be played twice, first
        // with no frames. unique only drops neighbours, hence the sort.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t c = 0; c < cuts.size(); ++c) {
            const size_t at = cuts[c], to = c + 1 < cuts.size() ? cuts[c + 1] : n;
            // The mono bundle takes one point per parameter at offset 0: the last one that acts here.
            std::vector<host::Point> acting = c == 0 ? pending : std::vector<host::Point>{};
            for (const host::Point& p : blocks[b])
                if (offsetOf(p) == at && (at < n || (n == 0 && p.offset <= 0)))
                    acting.push_back(p);
            host::ParameterChanges changes;
            // Searching from the back lets a point of this block win over a pending one for the
            // same parameter, as the pending ones come first in acting.
            for (ParamID id : {cutoff, gain})
                for (auto p = acting.rbegin(); p != acting.rend(); ++p)
                    if (p->id == id) {
                        changes.add({id, 0, p->value});
                        break;
                    }
            mono.process(x, x, start + at, to - at, &changes);
        }
        // Rebuilt only after the slices have used the old list. A point at 400 in a block of 333
        // acts at frame 0 of the next block, not at frame 67, even if that block is empty.
        pending.clear();
        for (const host::Point& p : blocks[b])
            if (offsetOf(p) >= n && p.offset > 0)
                pending.push_back(p);
        start += n;
    }
    return x[0];
}

std::vector<float> channelSignal(size_t channel, size_t frames)
{
    std::vector<float> x(frames);
    uint32_t seed = 0x2545F491u * static_cast<uint32_t>(channel + 1);
    for (size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, and scaling gives -1 up to just below 1: a seed of
        // 0x80000000 becomes 0.
        x[i] = static_cast<float>(seed >> 8) * 0x1p-23f - 1.0f;
    }
    // Channel 1 is a constant instead of noise, so a steady input is covered too.
    if (channel == 1)
        std::fill(x.begin(), x.end(), 0.25f);
    return x;
}

}  // namespace stereo
