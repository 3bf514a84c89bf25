/*
 * Drives one CLAP plug-in from the host side, from creation through the factory to destroy. create
 * fetches the extension pointers once, and the later calls go through them, answering with an
 * empty result, zero or false where the plug-in lacks the extension. Two flags, active_ and
 * processing_, remember how far the plug-in has been brought up, so that the teardown calls can be
 * repeated or made early without reaching the plug-in twice. Audio goes through a ProcessBlock
 * built anew for each call.
 */
#include "clap_host/plugin_instance.h"

#include <algorithm>
#include <cstring>

#include "clap_host/byte_streams.h"
#include "clap_host/process_block.h"

namespace claphost {

std::unique_ptr<Instance> Instance::create(const clap_plugin_factory* factory, HostRecord& host, const char* pluginId,
                                           std::string* error)
{
    if (!factory) {
        *error = "the module has no plug-in factory";
        return nullptr;
    }
    // Holds the requested id, or a copy of the first descriptor's; the creation call and the error
    // messages below both use it.
    std::string id;
    if (pluginId) {
        id = pluginId;
    } else {
        const clap_plugin_descriptor* d =
            factory->get_plugin_count(factory) > 0 ? factory->get_plugin_descriptor(factory, 0) : nullptr;
        if (!d || !d->id) {
            *error = "the factory describes no plug-in";
            return nullptr;
        }
        id = d->id;
    }
    const clap_plugin* plugin = factory->create_plugin(factory, host.host(), id.c_str());
    if (!plugin) {
        *error = "the factory cannot create " + id;
        return nullptr;
    }
    // From here the Instance owns the plug-in, so each return below destroys it through the
    // destructor.
    std::unique_ptr<Instance> instance(new Instance);
    instance->plugin = plugin;
    if (!plugin->init(plugin)) {
        *error = id + " refuses init";
        return nullptr;  // the destructor destroys it
    }
    // Extensions are asked for only after init has succeeded, as CLAP requires; a null answer is
    // kept and means that the plug-in does not offer that one.
    instance->params = static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    instance->state = static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
    instance->audioPorts =
        static_cast<const clap_plugin_audio_ports*>(plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS));
    instance->audioPortsConfig =
        static_cast<const clap_plugin_audio_ports_config*>(plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS_CONFIG));
    return instance;
}

Instance::~Instance()
{
    // Destroy must come last, on a deactivated plug-in. After release both flags are false and
    // plugin is null, so nothing is called.
    deactivate();
    if (plugin)
        plugin->destroy(plugin);
}

const clap_plugin* Instance::release()
{
    const clap_plugin* released = plugin;
    plugin = nullptr;
    // With the flags cleared, the destructor's deactivate makes no call through the pointer that
    // is now null.
    active_ = processing_ = false;
    return released;
}

bool Instance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    // CLAP does not allow activate on an active plug-in, so a second activation, say at a new
    // sample rate, first ends the current one.
    deactivate();
    active_ = plugin->activate(plugin, sampleRate, minFrames, maxFrames);
    return active_;
}

void Instance::deactivate()
{
    // Processing has to stop before deactivate; both steps do nothing when their flag is already
    // false.
    stopProcessing();
    if (active_)
        plugin->deactivate(plugin);
    active_ = false;
}

bool Instance::startProcessing()
{
    // A repeated start answers true without a second call; after a refusal the flag stays false,
    // so a later call tries again.
    if (!processing_)
        processing_ = plugin->start_processing(plugin);
    return processing_;
}

void Instance::stopProcessing()
{
    if (processing_)
        plugin->stop_processing(plugin);
    processing_ = false;
}

clap_process_status Instance::process(const float* in, float* out, uint32_t frames, const InputEvents* events,
                                      const OutputEvents* outEvents)
{
    // The block lives on the stack and is valid for this one call. The flags are not looked at
    // here: the caller activates and starts processing first, and keeps frames within the
    // activated range.
    ProcessBlock block(in, out, frames);
    block.setEvents(events, outEvents);
    return plugin->process(plugin, &block.process);
}

clap_process_status Instance::process(const std::vector<const float*>& in, const std::vector<float*>& out,
                                      uint32_t frames, const InputEvents* events)
{
    ProcessBlock block(in, out, frames);
    // This form takes no output list, so events the plug-in sends go to the block's own list and
    // vanish with it.
    block.setEvents(events, nullptr);
    return plugin->process(plugin, &block.process);
}

std::vector<float> Instance::render(const std::vector<float>& in, double sampleRate, uint32_t maxBlock)
{
    std::vector<float> out(in.size());
    // The minimum is 1 frame because the last block may be shorter than the others.
    if (!activate(sampleRate, 1, maxBlock) || !startProcessing())
        return {};
    for (size_t at = 0; at < in.size(); at += maxBlock) {
        // The last block takes what is left: 1000 samples with maxBlock 256 run as 256, 256, 256
        // and 232.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(maxBlock, in.size() - at));
        if (process(in.data() + at, out.data() + at, n) == CLAP_PROCESS_ERROR)
            return {};
    }
    deactivate();
    return out;
}

uint32_t Instance::paramCount() const
{
    return params ? params->count(plugin) : 0;
}

std::optional<clap_param_info> Instance::paramInfo(uint32_t index) const
{
    // Zeroed first, so that fields the plug-in leaves unset read as zero.
    clap_param_info info{};
    if (!params || !params->get_info(plugin, index, &info))
        return std::nullopt;
    return info;
}

std::optional<double> Instance::paramValue(clap_id id) const
{
    double value = 0;
    if (!params || !params->get_value(plugin, id, &value))
        return std::nullopt;
    return value;
}

std::optional<std::string> Instance::valueToText(clap_id id, double value, uint32_t capacity) const
{
    std::vector<char> buffer(capacity);
    if (!params || !params->value_to_text(plugin, id, value, buffer.data(), capacity))
        return std::nullopt;
    // The length search stops at capacity, so a text that fills the buffer without a terminator is
    // still read within bounds.
    return std::string(buffer.data(), strnlen(buffer.data(), capacity));
}

std::optional<double> Instance::textToValue(clap_id id, const std::string& text) const
{
    double value = 0;
    if (!params || !params->text_to_value(plugin, id, text.c_str(), &value))
        return std::nullopt;
    return value;
}

void Instance::flush(const InputEvents& events, const OutputEvents* out)
{
    // The plug-in is handed an output list even when the caller wants none; what lands in this one
    // is dropped on return.
    OutputEvents discarded;
    if (params)
        params->flush(plugin, events.list(), (out ? out : &discarded)->list());
}

std::optional<std::vector<uint8_t>> Instance::saveState(uint64_t chunk)
{
    OutputStream stream;
    // A small chunk makes the plug-in meet partial writes, which a CLAP stream may always give;
    // its save has to loop until all bytes are out.
    stream.maxChunk = chunk;
    if (!state || !state->save(plugin, stream.stream()))
        return std::nullopt;
    return stream.bytes;
}

bool Instance::loadState(const std::vector<uint8_t>& bytes, uint64_t chunk)
{
    InputStream stream(bytes);
    stream.maxChunk = chunk;
    return state && state->load(plugin, stream.stream());
}

std::vector<uint32_t> Instance::portChannels(bool isInput) const
{
    std::vector<uint32_t> channels;
    const uint32_t count = audioPorts ? audioPorts->count(plugin, isInput) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_port_info info{};
        // A port whose info is refused still gets an entry, 0, so that positions in the result
        // stay equal to port indices.
        channels.push_back(audioPorts->get(plugin, i, isInput, &info) ? info.channel_count : 0);
    }
    return channels;
}

std::vector<clap_audio_ports_config> Instance::portConfigs() const
{
    std::vector<clap_audio_ports_config> configs;
    const uint32_t count = audioPortsConfig ? audioPortsConfig->count(plugin) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_ports_config config{};
        // Unlike portChannels, a refused entry is left out, so a position here may differ from the
        // plug-in's index; select by the configuration's id.
        if (audioPortsConfig->get(plugin, i, &config))
            configs.push_back(config);
    }
    return configs;
}

bool Instance::selectPortConfig(clap_id id)
{
    // CLAP allows select only while the plug-in is deactivated, which the caller sees to; channel
    // counts read earlier may no longer hold afterwards.
    return audioPortsConfig && audioPortsConfig->select(plugin, id);
}

}  // namespace claphost
