// Debian's stereo shelf and EQ plug-ins beside ours, per frame of a stereo
// block, as an LV2 host runs them (lilv, the plug-ins' own Turtle files), with
// one low shelf on where the plug-in has a port for it: x42 fil4 stereo, LSP's
// stereo parametric EQ, eq10q's eq1qs and Calf's 5-band EQ, against our own
// stereo LV2 plug-in and the floor (bench/floor.h) in the same run. A peer
// that is not installed is skipped. Needs liblilv-dev; the packages are in
// .ci/install-packages. A summary of the medians goes to stderr at exit.
#include <benchmark/benchmark.h>

#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_signals.h"
#include "bench/floor.h"
#include "bench/flush_to_zero.h"

namespace {

constexpr double kSampleRate = 48000.0;
// The longest block a plug-in is told to expect and the length of each audio and CV buffer, so an
// instance must not be run with more frames than this.
constexpr size_t kMaxBlock = 4096;

struct Setting {
    const char* symbol;
    float value;
};

// Settings are matched to ports by symbol in PeerInstance::connect; a symbol the plug-in lacks is
// passed over without a message. Units are the port's own: Calf's ls_level of 2 is a factor, 20 *
// log10(2) = 6.02 dB, where the others take 6 in dB.
struct Peer {
    const char* name;
    const char* uri;
    std::vector<Setting> settings;  // a low shelf at 500 Hz, +6 dB, where the ports allow
};

const Peer kPeers[] = {
    {"Shelvix stereo (LV2)", "https://velkaran.example/plugins/shelvix-stereo", {{"cutoff", 500}, {"gain", 6}}},
    {"x42 fil4 stereo",
     "http://gareus.org/oss/lv2/fil4#stereo",
     {{"enable", 1}, {"LSsec", 1}, {"LSfreq", 500}, {"LSgain", 6}}},
    {"LSP para_equalizer_x16_stereo", "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo", {}},
    {"eq10q eq1qs",
     "http://eq10q.sourceforge.net/eq/eq1qs",
     {{"filter1_enable", 1}, {"filter1_freq", 500}, {"filter1_gain", 6}}},
    {"Calf Equalizer5Band",
     "http://calf.sourceforge.net/plugins/Equalizer5Band",
     {{"ls_active", 1}, {"ls_freq", 500}, {"ls_level", 2}}},
};

// The URID map every peer asks for.
struct UridMap {
    std::map<std::string, LV2_URID> ids;
    // Indexed by URID. The empty entry at 0 keeps real ids starting at 1, since LV2 reserves URID
    // 0.
    std::vector<std::string> names{""};
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto* self = static_cast<UridMap*>(handle);
        // The candidate id is the next index of names, and emplace ignores it when the URI is
        // already known. The first URI gets 1, the second 2, and the first asked again still gets
        // 1. ids and names must grow together.
        auto [at, fresh] = self->ids.emplace(uri, static_cast<LV2_URID>(self->names.size()));
        if (fresh)
            self->names.push_back(uri);
        return at->second;
    }
    static const char* unmap(LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto* self = static_cast<UridMap*>(handle);
        return urid < self->names.size() ? self->names[urid].c_str() : nullptr;
    }
};

LilvWorld* world()
{
    // Loaded on the first call and shared by all instances until the process ends, so the scan of
    // installed bundles is paid once and outside the timed loop.
    static LilvWorld* w = [] {
        LilvWorld* created = lilv_world_new();
        lilv_world_load_all(created);  // the peers, on lilv's default path
        // Ours: $SHELVIX_LV2_BUNDLE, else the bundle of this build.
        const char* path = std::getenv("SHELVIX_LV2_BUNDLE");
        const std::string bundle = std::string("file://") + (path && *path ? path : SHELVIX_LV2_BUNDLE_DEFAULT) + "/";
        LilvNode* node = lilv_new_uri(created, bundle.c_str());
        lilv_world_load_bundle(created, node);
        lilv_node_free(node);
        return created;
    }();
    return w;
}

// One instance of a peer with its ports connected: audio to stereo buffers,
// controls to their defaults (then the settings), atom ports to empty
// sequences, CV ports to zeros.
class PeerInstance {
public:
    // Either early return leaves instance_ null, which valid() reports and the benchmark turns
    // into a skip. The features, options and ports hold addresses of this object's members, so an
    // instance must stay where it was built.
    PeerInstance(const Peer& peer, size_t frames)
        : frames_(frames)
    {
        LilvNode* uri = lilv_new_uri(world(), peer.uri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world()), uri);
        lilv_node_free(uri);
        if (!plugin)
            return;
        mapFeature_ = {&urids_, UridMap::map};
        unmapFeature_ = {&urids_, UridMap::unmap};
        const LV2_URID atomInt = UridMap::map(&urids_, "http://lv2plug.in/ns/ext/atom#Int");
        const LV2_URID atomFloat = UridMap::map(&urids_, "http://lv2plug.in/ns/ext/atom#Float");
        minBlock_ = 1;
        maxBlock_ = static_cast<int32_t>(kMaxBlock);
        rate_ = static_cast<float>(kSampleRate);
        // Each option points at its value in a member, which therefore outlives the constructor.
        // The all-zero entry ends the list.
        options_ = {
            {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&urids_, LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), atomInt,
             &minBlock_},
            {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&urids_, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), atomInt,
             &maxBlock_},
            {LV2_OPTIONS_INSTANCE, 0, UridMap::map(&urids_, LV2_PARAMETERS__sampleRate), sizeof(float), atomFloat,
             &rate_},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        // boundedBlockLength promises that no run exceeds the maxBlockLength option above.
        features_ = {{LV2_URID__map, &mapFeature_},
                     {LV2_URID__unmap, &unmapFeature_},
                     {LV2_OPTIONS__options, options_.data()},
                     {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
        // Addresses are taken only once features_ is complete, because growing it would move the
        // elements. The null pointer after them ends the array.
        for (LV2_Feature& f : features_)
            featurePointers_.push_back(&f);
        featurePointers_.push_back(nullptr);
        instance_ = lilv_plugin_instantiate(plugin, kSampleRate, featurePointers_.data());
        if (!instance_)
            return;
        connect(plugin, peer);
        lilv_instance_activate(instance_);
        // Lets smoothing and filter state settle before timing: 200 blocks of 32 are 6,400 frames,
        // or 133 ms at 48 kHz.
        for (int i = 0; i < 200; ++i)
            run();
    }
    // The plug-in is released here, before the members are destroyed, so its connected buffers
    // outlive it.
    ~PeerInstance()
    {
        if (instance_) {
            lilv_instance_deactivate(instance_);
            lilv_instance_free(instance_);
        }
    }
    // Exactly two audio ports each way; a plug-in with a side-chain pair would count four inputs
    // and be skipped.
    bool valid() const { return instance_ != nullptr && audioIn_ == 2 && audioOut_ == 2; }
    // A host hands each run its output sequences empty, with their capacity.
    void run()
    {
        // The plug-in replaces this size with that of what it wrote, so without the reset the next
        // run would see a smaller capacity.
        for (uint32_t* header : atomOutputs_)
            header[0] = atomCapacity;
        lilv_instance_run(instance_, static_cast<uint32_t>(frames_));
    }

private:
    void connect(const LilvPlugin* plugin, const Peer& peer)
    {
        LilvNode* audio = lilv_new_uri(world(), LV2_CORE__AudioPort);
        LilvNode* control = lilv_new_uri(world(), LV2_CORE__ControlPort);
        LilvNode* input = lilv_new_uri(world(), LV2_CORE__InputPort);
        LilvNode* atom = lilv_new_uri(world(), "http://lv2plug.in/ns/ext/atom#AtomPort");
        const uint32_t ports = lilv_plugin_get_num_ports(plugin);
        // Sized once, before any port is connected: the plug-in keeps pointers to the elements,
        // and a later resize would leave them dangling.
        controls_.assign(ports, 0.0f);
        std::vector<float> defaults(ports, 0.0f);
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
        for (uint32_t p = 0; p < ports; ++p) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
            const bool isInput = lilv_port_is_a(plugin, port, input);
            if (lilv_port_is_a(plugin, port, audio)) {
                int& count = isInput ? audioIn_ : audioOut_;
                // buffers_ may reallocate as it grows, but moving an inner vector keeps its heap
                // block, so pointers already connected stay valid. The same holds for atoms_.
                buffers_.emplace_back(isInput ? noise(kMaxBlock) : std::vector<float>(kMaxBlock));
                lilv_instance_connect_port(instance_, p, buffers_.back().data());
                ++count;
            } else if (lilv_port_is_a(plugin, port, control)) {
                // lilv reports NaN for a port without a default, and NaN is unequal to itself, so
                // such a port starts at 0.
                controls_[p] = defaults[p] == defaults[p] ? defaults[p] : 0.0f;
                const char* symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
                for (const Setting& s : peer.settings)
                    if (std::strcmp(symbol, s.symbol) == 0)
                        controls_[p] = s.value;
                lilv_instance_connect_port(instance_, p, &controls_[p]);
            } else if (lilv_port_is_a(plugin, port, atom)) {
                // An empty sequence in, room for one out.
                atoms_.emplace_back((atomCapacity + 8) / 8, 0);
                // The storage is (65536 + 8) / 8 = 8193 words: the 8-byte atom header plus the
                // full capacity, with the 8-byte alignment atoms need.
                auto* header = reinterpret_cast<uint32_t*>(atoms_.back().data());
                // An empty sequence still has a body of 8 bytes, its unit and padding fields.
                header[0] = isInput ? 8 : atomCapacity;  // body size
                header[1] = UridMap::map(&urids_, "http://lv2plug.in/ns/ext/atom#Sequence");
                if (!isInput)
                    atomOutputs_.push_back(header);
                lilv_instance_connect_port(instance_, p, atoms_.back().data());
            } else {
                buffers_.emplace_back(kMaxBlock, 0.0f);
                lilv_instance_connect_port(instance_, p, buffers_.back().data());
            }
        }
        // Only the nodes made here are freed; the symbol nodes read above belong to the plug-in.
        for (LilvNode* n : {audio, control, input, atom})
            lilv_node_free(n);
    }

    size_t frames_;
    UridMap urids_;
    LV2_URID_Map mapFeature_{};
    LV2_URID_Unmap unmapFeature_{};
    int32_t minBlock_ = 0, maxBlock_ = 0;
    float rate_ = 0.0f;
    std::vector<LV2_Options_Option> options_;
    std::vector<LV2_Feature> features_;
    std::vector<const LV2_Feature*> featurePointers_;
    LilvInstance* instance_ = nullptr;
    std::vector<float> controls_;
    std::vector<std::vector<float>> buffers_;
    static constexpr uint32_t atomCapacity = 65536;
    std::vector<std::vector<uint64_t>> atoms_;
    std::vector<uint32_t*> atomOutputs_;
    int audioIn_ = 0, audioOut_ = 0;
};

// Defined before summary, so it is destroyed after it and can still be read in ~Summary.
std::map<std::string, std::vector<double>> runs[2];  // by block size: 32, 512

struct Summary {
    // Takes a copy because nth_element reorders it, and needs at least one value. An even count
    // gives the upper middle: {1, 2, 3, 4} gives 3.
    static double median(std::vector<double> v)
    {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    ~Summary()
    {
        const size_t sizes[2] = {32, 512};
        bool header = false;
        for (const Peer& peer : kPeers)
            for (int i = 0; i < 2; ++i) {
                auto found = runs[i].find(peer.name);
                // Without a positive floor for this block size there is no ratio to print, so the
                // line is left out.
                const double floorNs = floorNsPerSample(sizes[i]);
                if (found == runs[i].end() || found->second.empty() || floorNs <= 0.0)
                    continue;
                if (!header)
                    std::fprintf(stderr, "\nstereo LV2 plug-ins per frame, medians, against the floor:\n");
                header = true;
                const double ns = median(found->second);
                std::fprintf(stderr, "  %-30s block %3zu: %8.3f ns, %7.2fx the floor\n", peer.name, sizes[i], ns,
                             ns / floorNs);
            }
    }
};
Summary summary;

void BM_StereoLv2Peer(benchmark::State& state)
{
    // Comes before the instance so that the settling runs are under the same floating-point mode
    // as the timed ones.
    const FlushToZero ftz;
    const Peer& peer = kPeers[state.range(0)];
    const size_t n = static_cast<size_t>(state.range(1));
    PeerInstance instance(peer, n);
    if (!instance.valid()) {
        state.SkipWithError((std::string(peer.name) + " is not installed or has no stereo audio pair").c_str());
        return;
    }
    state.SetLabel(peer.name);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        instance.run();
        benchmark::ClobberMemory();
    }
    const auto stop = std::chrono::steady_clock::now();
    // Set-up lies outside the two clock readings. For example, 1,000,000 iterations of 32 frames
    // in 0.32 s are 10 ns per frame.
    const double perFrame = std::chrono::duration<double, std::nano>(stop - start).count() /
                            (static_cast<double>(state.iterations()) * static_cast<double>(n));
    state.counters["ns_per_frame"] = perFrame;
    reportFloorRatio(state, n, perFrame);
    // Any size other than 32 lands in the 512 slot, so a new block size needs changes here, in
    // runs and in ~Summary.
    runs[n == 32 ? 0 : 1][peer.name].push_back(perFrame);
}

void peersAndBlocks(benchmark::internal::Benchmark* b)
{
    // Five peers at two sizes make ten cases; a new entry in kPeers is picked up by itself.
    for (int64_t p = 0; p < static_cast<int64_t>(sizeof kPeers / sizeof kPeers[0]); ++p)
        for (int64_t n : {32, 512})
            b->Args({p, n});
}

BENCHMARK(BM_StereoLv2Peer)->Apply(peersAndBlocks);

}  // namespace
