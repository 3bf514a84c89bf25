// One plug-in instance, created through a factory with a host record and
// driven in the order hosts use: init, activate, start_processing, process
// blocks, stop_processing, deactivate, destroy. The common host-side chores
// (extensions, ports, parameter texts, state through streams) in one place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clap/abi/audio_ports.h"
#include "clap/abi/audio_ports_config.h"
#include "clap/abi/factory.h"
#include "clap/abi/params.h"
#include "clap/abi/plugin.h"
#include "clap/abi/state.h"
#include "clap_host/event_lists.h"
#include "clap_host/host_record.h"

namespace claphost {

class Instance {
public:
    // create_plugin (the factory's first plug-in when id is null), init, and
    // the extensions. On failure returns null and says why.
    static std::unique_ptr<Instance> create(const clap_plugin_factory* factory, HostRecord& host, const char* pluginId,
                                            std::string* error);
    ~Instance();  // stops, deactivates and destroys, as far as needed

    bool activate(double sampleRate, uint32_t minFrames = 1, uint32_t maxFrames = 4096);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    bool active() const { return active_; }
    // Forgets the plug-in without a call, for a caller that destroys it itself.
    const clap_plugin* release();
    bool processing() const { return processing_; }

    // One mono block through process; in and out may be the same buffer.
    clap_process_status process(const float* in, float* out, uint32_t frames, const InputEvents* events = nullptr,
                                const OutputEvents* out_events = nullptr);
    // One block through process with one port each way over these channels.
    clap_process_status process(const std::vector<const float*>& in, const std::vector<float*>& out, uint32_t frames,
                                const InputEvents* events = nullptr);
    // Activates at this rate, processes `in` in blocks of at most maxBlock
    // frames and deactivates again.
    std::vector<float> render(const std::vector<float>& in, double sampleRate, uint32_t maxBlock);

    // The params extension's calls (false or nullopt where it is missing or refuses).
    uint32_t paramCount() const;
    std::optional<clap_param_info> paramInfo(uint32_t index) const;
    std::optional<double> paramValue(clap_id id) const;
    std::optional<std::string> valueToText(clap_id id, double value, uint32_t capacity = 256) const;
    std::optional<double> textToValue(clap_id id, const std::string& text) const;
    void flush(const InputEvents& events, const OutputEvents* out = nullptr);

    // The state extension's save and load, moving at most chunk bytes a call.
    std::optional<std::vector<uint8_t>> saveState(uint64_t chunk = UINT64_MAX);
    bool loadState(const std::vector<uint8_t>& bytes, uint64_t chunk = UINT64_MAX);

    // Channel counts of the audio ports, by index (from the audio-ports extension).
    std::vector<uint32_t> portChannels(bool isInput) const;
    // The audio-ports-config extension's configurations (none without it),
    // and its select (false without it).
    std::vector<clap_audio_ports_config> portConfigs() const;
    bool selectPortConfig(clap_id id);

    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_audio_ports* audioPorts = nullptr;
    const clap_plugin_audio_ports_config* audioPortsConfig = nullptr;

private:
    Instance() = default;
    bool active_ = false;
    bool processing_ = false;
};

}  // namespace claphost
