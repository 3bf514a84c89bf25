/*
 * Drives a CLAP plug-in through an interface that speaks of normalized parameter values from 0 to
 * 1. The constructor caches the parameter descriptions by id, and the conversions work from that
 * cache: normalized to CLAP value is linear over the parameter's range, while plain numbers go
 * through the plug-in's own reading and writing of text. The channel layout has to be settled
 * before activate, which notes the channel count that process then hands over with its buffers.
 */
#include "tools/shelvix-host/plugin/clap_session.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "clap/abi/audio_ports_config.h"
#include "clap/abi/latency.h"
#include "clap/abi/tail.h"
#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/number_text.h"

namespace shelvix_host {

namespace {

// VST 3 ParameterInfo flags, so that `info` shows the same flags for both formats.
constexpr int32_t kCanAutomateFlag = 1, kIsReadOnlyFlag = 2, kIsWrapAroundFlag = 4, kIsHiddenFlag = 16;

}  // namespace

ClapSession::ClapSession(const clap_plugin_factory* factory, const std::string& id, const std::string& where)
{
    std::string error;
    instance_ = claphost::Instance::create(factory, host_, id.c_str(), &error);
    if (!instance_)
        throw ToolError("the plug-in in " + where + " does not start: " + error);
    for (uint32_t i = 0; i < instance_->paramCount(); ++i) {
        const auto info = instance_->paramInfo(i);
        if (!info)
            throw ToolError("the plug-in describes no parameter " + std::to_string(i) + " of " +
                            std::to_string(instance_->paramCount()));
        // Kept by id because callers name parameters by id, while CLAP lists them by index.
        infos_[info->id] = *info;
    }
}

const clap_param_info& ClapSession::info(ParamID id) const
{
    const auto found = infos_.find(id);
    if (found == infos_.end())
        throw ToolError("the plug-in has no parameter " + std::to_string(id));
    return found->second;
}

double ClapSession::valueOf(ParamID id, double normalized) const
{
    const clap_param_info& p = info(id);
    // Linear: over a range of 20 to 20000, normalized 0.5 gives 10010.
    return normalized * (p.max_value - p.min_value) + p.min_value;
}

double ClapSession::valueOfPlain(ParamID id, double plain) const
{
    // to_chars writes no terminator, so one byte is held back for it.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text - 1, plain).ptr;  // the shortest exact text
    *end = '\0';
    // NaN stands for a number the plug-in cannot read. Comparisons with it are false, which the
    // search in plainOf counts on, and normalizedOf tests for it.
    return instance_->textToValue(id, text).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::vector<ParameterDescription> ClapSession::parameters() const
{
    std::vector<ParameterDescription> parameters;
    for (uint32_t i = 0; i < instance_->paramCount(); ++i) {
        const clap_param_info& c = info(instance_->paramInfo(i)->id);
        ParameterDescription p;
        p.id = c.id;
        p.title = p.shortTitle = c.name;  // CLAP has no short title and no units
        // Counts steps, not values: a range of 0 to 3 has 4 values and gives 3.
        if (c.flags & CLAP_PARAM_IS_STEPPED)
            p.stepCount = static_cast<int32_t>(c.max_value - c.min_value);
        p.flags = (c.flags & CLAP_PARAM_IS_AUTOMATABLE ? kCanAutomateFlag : 0) |
                  (c.flags & CLAP_PARAM_IS_READONLY ? kIsReadOnlyFlag : 0) |
                  (c.flags & CLAP_PARAM_IS_PERIODIC ? kIsWrapAroundFlag : 0) |
                  (c.flags & CLAP_PARAM_IS_HIDDEN ? kIsHiddenFlag : 0);
        p.defaultNormalized = (c.default_value - c.min_value) / (c.max_value - c.min_value);
        // The ends are searched for through the plug-in's text too, so they are in the units it
        // shows, which may differ from min_value and max_value.
        p.minimum = plainOf(c.id, 0.0);
        p.maximum = plainOf(c.id, 1.0);
        parameters.push_back(p);
    }
    return parameters;
}

double ClapSession::plainOf(ParamID id, double normalized) const
{
    // The smallest plain number the plug-in reads as at least this value:
    // bracketed around the number its text shows, then halved down to the
    // last bit. (For a parameter in plain units it is the value itself.)
    const double value = valueOf(id, normalized);
    // The text may be rounded, so its number only tells where to start searching.
    const std::optional<double> shown = parseNumber(textOf(id, normalized));
    const double start = shown ? *shown : value;
    // A shown 1000 starts with a width of 0.011, so a bracket of 999.989 to 1000.011. The relative
    // part keeps the width from vanishing beside large numbers.
    double width = 0.01 + std::fabs(start) * 1e-6;
    double low = start - width, high = start + width;
    // Each miss doubles the distance from `start`, at most 64 times. The negated test also widens
    // when the plug-in cannot read `low`.
    for (int i = 0; i < 64 && !(valueOfPlain(id, low) < value); ++i)
        low = start - (width *= 2);
    for (int i = 0; i < 64 && !(valueOfPlain(id, high) >= value); ++i)
        high = start + (width *= 2);
    // At the lower end of the range there may be no number that reads as less, so the bracket
    // cannot close; the shown number is then used if it reads back exactly.
    if (!(valueOfPlain(id, low) < value) || !(valueOfPlain(id, high) >= value))
        return valueOfPlain(id, start) == value ? start : value;  // the range's end, or no number reads so
    // `low` reads as less than the value and `high` as at least it throughout. When no double lies
    // between them, `high` is the answer. This takes for granted that larger numbers read as
    // larger values.
    while (true) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high)
            return high;
        (valueOfPlain(id, middle) >= value ? high : low) = middle;
    }
}

double ClapSession::normalizedOf(ParamID id, double plain) const
{
    const clap_param_info& p = info(id);
    const double value = valueOfPlain(id, plain);
    // Thrown here because a NaN would otherwise pass through the division as a normalized value.
    if (std::isnan(value))
        throw ToolError("the plug-in does not read " + formatNumber(plain) + " as a value of " + p.name);
    // The inverse of valueOf, without clamping to 0 to 1.
    return (value - p.min_value) / (p.max_value - p.min_value);
}

std::string ClapSession::textOf(ParamID id, double normalized) const
{
    return instance_->valueToText(id, valueOf(id, normalized)).value_or("");
}

nlohmann::ordered_json ClapSession::describeAudio()
{
    using Json = nlohmann::ordered_json;
    Json json;
    json["buses"] = Json::array();
    // One port without 64-bit support is enough to leave only 32 in the list.
    bool all64 = true;
    std::string mainType;  // the main input's port_type
    for (bool input : {true, false}) {
        const uint32_t count = instance_->audioPorts ? instance_->audioPorts->count(instance_->plugin, input) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            clap_audio_port_info port{};
            // A port the plug-in fails to describe is left out, and the others keep their own
            // index.
            if (!instance_->audioPorts->get(instance_->plugin, i, input, &port))
                continue;
            all64 = all64 && (port.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS);
            if (input && i == 0 && port.port_type)
                mainType = port.port_type;
            json["buses"].push_back({{"media", "audio"},
                                     {"direction", input ? "input" : "output"},
                                     {"index", i},
                                     {"name", port.name},
                                     {"channels", port.channel_count},
                                     {"type", port.flags & CLAP_AUDIO_PORT_IS_MAIN ? "main" : "aux"},
                                     {"defaultActive", true}});  // CLAP ports are always active
        }
    }
    json["layouts"] = Json::array();
    const std::vector<clap_audio_ports_config> offered = instance_->portConfigs();
    for (const clap_audio_ports_config& c : offered)
        json["layouts"].push_back({{"name", c.name},
                                   {"inputs", {c.has_main_input ? c.main_input_channel_count : 0}},
                                   {"outputs", {c.has_main_output ? c.main_output_channel_count : 0}}});
    if (offered.empty())  // the ports as they are
        json["layouts"].push_back({{"name", mainType.empty() ? "ports" : mainType},
                                   {"inputs", instance_->portChannels(true)},
                                   {"outputs", instance_->portChannels(false)}});
    json["sampleSizes"] = all64 ? Json::array({32, 64}) : Json::array({32});
    // CLAP lets the latency be asked only from activation on, so this comes last. If activation
    // fails, both keys are absent; a missing extension gives 0. The instance stays active
    // afterwards.
    if (activate(48000, 512)) {
        const clap_plugin* p = instance_->plugin;
        const auto* latency = static_cast<const clap_plugin_latency*>(p->get_extension(p, CLAP_EXT_LATENCY));
        const auto* tail = static_cast<const clap_plugin_tail*>(p->get_extension(p, CLAP_EXT_TAIL));
        json["latencySamples"] = latency ? latency->get(p) : 0;
        json["tailSamples"] = tail ? tail->get(p) : 0;
    }
    return json;
}

uint32_t ClapSession::mainChannels(bool input) const
{
    const std::vector<uint32_t> ports = instance_->portChannels(input);
    // CLAP puts the main port at index 0.
    return ports.empty() ? 0 : ports.front();
}

int ClapSession::channels() const
{
    const uint32_t in = mainChannels(true), out = mainChannels(false);
    // 0 also means that the two sides differ, as with 2 in and 1 out.
    return in == out ? static_cast<int>(in) : 0;
}

bool ClapSession::setChannels(int count)
{
    // One input port and one output port, the main ones, of `count` channels:
    // as they are, or a configuration the plug-in offers with them.
    auto taken = [&] {
        // Single ports are required because process passes one buffer each way.
        return count == channels() && instance_->portChannels(true).size() == 1 &&
               instance_->portChannels(false).size() == 1;
    };
    // A layout that already fits is kept without deactivating the instance.
    if (taken())
        return true;
    for (const clap_audio_ports_config& c : instance_->portConfigs()) {
        const uint32_t n = static_cast<uint32_t>(count);
        if (c.input_port_count != 1 || c.output_port_count != 1 || !c.has_main_input || !c.has_main_output ||
            c.main_input_channel_count != n || c.main_output_channel_count != n)
            continue;
        instance_->deactivate();  // select works only while inactive
        // The ports are read again after the selection, and if they do not match, the next
        // configuration is tried. A false result can therefore leave the instance inactive and on
        // another configuration.
        if (instance_->selectPortConfig(c.id) && taken())
            return true;
    }
    return false;
}

bool ClapSession::activate(double sampleRate, int32_t maxBlock)
{
    // Noted once here, so that process need not query the ports for each block.
    activeChannels_ = static_cast<uint32_t>(channels());
    // Blocks may have from 1 to `maxBlock` frames, so process must stay within that.
    return instance_->activate(sampleRate, 1, static_cast<uint32_t>(maxBlock)) && instance_->startProcessing();
}

bool ClapSession::process(const float* const* in, float* const* out, int32_t count,
                          const std::vector<ParameterChange>& changes)
{
    events_.clear();
    // Changes take effect at the block's first frame (time 0). The cookie is the plug-in's own
    // handle from the parameter's description, which spares it a lookup by id.
    for (const ParameterChange& c : changes)
        events_.addParamValue(0, c.id, valueOf(c.id, c.normalized), info(c.id).cookie);
    // CLAP's buffer type has non-const pointers for input as well, hence the cast. The null is the
    // 64-bit data: samples go over as 32-bit floats.
    const clap_audio_buffer input{const_cast<float**>(in), nullptr, activeChannels_, 0, 0};
    clap_audio_buffer output{const_cast<float**>(out), nullptr, activeChannels_, 0, 0};
    // The plug-in needs a list to push its output events to; it is emptied for each block.
    discarded_.pushed.clear();
    clap_process process{};
    // -1 tells the plug-in that no steady sample clock is available.
    process.steady_time = -1;
    process.frames_count = static_cast<uint32_t>(count);
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = events_.list();
    process.out_events = discarded_.list();
    const clap_plugin* p = instance_->plugin;
    // The other statuses, such as a request to sleep, count as success.
    return p->process(p, &process) != CLAP_PROCESS_ERROR;
}

}  // namespace shelvix_host
