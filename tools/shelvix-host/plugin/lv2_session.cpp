/*
 * Runs one LV2 plug-in through lilv behind the PluginSession interface. The constructor sorts the
 * ports into audio inputs, audio outputs and controls, and turns each control input into a
 * parameter whose id is its port index. portValues_ holds one float per port and is the meeting
 * point: process writes parameter values there, the plug-in reads them and writes its control
 * outputs back. A session is instantiated at construction, must be activated before audio runs,
 * and is instantiated anew when the sample rate changes, keeping the values in portValues_.
 */
#include "tools/shelvix-host/plugin/lv2_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/text_list.h"

namespace shelvix_host {
namespace {

#define SHELVIX_LV2_CORE       "http://lv2plug.in/ns/lv2core#"
#define SHELVIX_LV2_UNITS      "http://lv2plug.in/ns/extensions/units#"
#define SHELVIX_LV2_PORT_PROPS "http://lv2plug.in/ns/ext/port-props#"

// VST 3 ParameterInfo flags, so that `info` shows the same flags for every format.
constexpr int32_t kCanAutomateFlag = 1;

// The symbols of the LV2 units ontology's units.
std::string unitSymbol(const std::string& uri)
{
    // Keyed by the last part of the unit's URI, so "...units#db" gives "dB". An empty result means
    // an unknown unit or one without a symbol such as coef, and the constructor then looks for a
    // symbol in the data itself.
    static const std::pair<const char*, const char*> known[] = {
        {"bar", "bars"},     {"beat", "beats"}, {"bpm", "BPM"}, {"cent", "ct"},
        {"cm", "cm"},        {"coef", ""},      {"db", "dB"},   {"degree", "°"},
        {"frame", "frames"}, {"hz", "Hz"},      {"inch", "in"}, {"khz", "kHz"},
        {"km", "km"},        {"m", "m"},        {"mhz", "MHz"}, {"midiNote", "note"},
        {"mile", "mi"},      {"min", "min"},    {"mm", "mm"},   {"ms", "ms"},
        {"oct", "oct"},      {"pc", "%"},       {"s", "s"},     {"semitone12TET", "semi"}};
    const std::string prefix = SHELVIX_LV2_UNITS;
    if (uri.starts_with(prefix))
        for (const auto& [term, symbol] : known)
            if (uri.substr(prefix.size()) == term)
                return symbol;
    return "";
}

// A number as written in the data file, read in double precision (lilv
// reads floats).
std::optional<double> numberOf(const LilvNode* node)
{
    // A missing node, or one that is neither a float nor an integer, gives no number, which lets
    // callers choose their own fallback.
    if (!node || !(lilv_node_is_float(node) || lilv_node_is_int(node)))
        return std::nullopt;
    return std::strtod(lilv_node_as_string(node), nullptr);
}

}  // namespace

// Instantiation comes last, after the checks that can throw. A throwing constructor runs no
// destructor, and up to that point there is no instance that would need release().
Lv2Session::Lv2Session(const Lv2Bundle& bundle, const LilvPlugin* plugin)
    : bundle_(bundle)
    , plugin_(plugin)
    , where_(nodeText(lilv_plugin_get_uri(plugin)))
{
    const LilvNode* input = bundle.uri(LILV_URI_INPUT_PORT);
    const LilvNode* audio = bundle.uri(LILV_URI_AUDIO_PORT);
    const LilvNode* controlClass = bundle.uri(LILV_URI_CONTROL_PORT);
    const LilvNode* optional = bundle.uri(SHELVIX_LV2_CORE "connectionOptional");
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    // The size is fixed here for good: instantiate hands the addresses of these elements to the
    // plug-in, so the vector must not be resized afterwards.
    portValues_.assign(ports, 0.0f);
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool isInput = lilv_port_is_a(plugin, port, input);
        // Ports are visited by rising index, so the order in these two lists is the channel order
        // that process uses.
        if (lilv_port_is_a(plugin, port, audio)) {
            (isInput ? audioIn_ : audioOut_).push_back(i);
            continue;
        }
        if (!lilv_port_is_a(plugin, port, controlClass)) {
            if (lilv_port_has_property(plugin, port, optional))
                continue;  // left unconnected
            throw ToolError(where_ + " has a port shelvix-host cannot feed (" +
                            nodeText(lilv_port_get_symbol(plugin, port)) + ", neither audio nor control)");
        }
        // A control output is no parameter; the plug-in writes its value into portValues_ while
        // running. Only the port that reports latency is remembered, for describeAudio.
        if (!isInput) {
            if (lilv_port_has_property(plugin, port, bundle.uri(SHELVIX_LV2_CORE "reportsLatency")))
                latencyPort_ = static_cast<int32_t>(i);
            continue;
        }
        Control c;
        ParameterDescription& p = c.description;
        // Using the port index as the id lets process write to portValues_[id] without a lookup.
        // Ids can therefore start above 0 and have gaps where audio or output ports lie.
        p.id = i;
        LilvNode* name = lilv_port_get_name(plugin, port);
        p.title = nodeText(name);
        lilv_node_free(name);
        LilvNode* shortName = lilv_port_get(plugin, port, bundle.uri(SHELVIX_LV2_CORE "shortName"));
        p.shortTitle = shortName ? nodeText(shortName) : p.title;
        lilv_node_free(shortName);
        LilvNode* unit = lilv_port_get(plugin, port, bundle.uri(SHELVIX_LV2_UNITS "unit"));
        if (unit) {
            p.units = unitSymbol(nodeText(unit));
            // A unit of the plug-in's own says its symbol.
            if (p.units.empty()) {
                LilvNode* symbol =
                    lilv_world_get(bundle.world(), unit, bundle.uri(SHELVIX_LV2_UNITS "symbol"), nullptr);
                p.units = nodeText(symbol);
                lilv_node_free(symbol);
            }
            lilv_node_free(unit);
        }
        // lilv sets a node only for what the data states. Missing bounds become 0 and 1, and a
        // missing default becomes the minimum.
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        const double low = numberOf(min).value_or(0), high = numberOf(max).value_or(1);
        const double start = numberOf(def).value_or(low);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        // Written as a negation so that NaN is refused too. It also guarantees that the
        // conversions never divide by zero, since both high - low and log(high / low) are above 0.
        if (!(low < high))
            throw ToolError(where_ + " gives its port " + p.title + " no range (lv2:minimum below lv2:maximum)");
        p.minimum = low;
        p.maximum = high;
        // A logarithmic scale needs a positive minimum, because the conversions take the logarithm
        // of ratios to it; other ranges are treated as linear.
        c.logarithmic =
            low > 0 && lilv_port_has_property(plugin, port, bundle.uri(SHELVIX_LV2_PORT_PROPS "logarithmic"));
        const bool toggled = lilv_port_has_property(plugin, port, bundle.uri(SHELVIX_LV2_CORE "toggled"));
        // A toggle counts as an integer port. The steps are the gaps between values: 0 to 1 has 1
        // step, 1 to 4 has 3.
        c.integer = toggled || lilv_port_has_property(plugin, port, bundle.uri(SHELVIX_LV2_CORE "integer"));
        if (c.integer)
            p.stepCount = static_cast<int32_t>(high - low);
        const bool automatic = !lilv_port_has_property(plugin, port, bundle.uri(SHELVIX_LV2_PORT_PROPS "notAutomatic"));
        p.flags = automatic ? kCanAutomateFlag : 0;
        portValues_[i] = static_cast<float>(start);
        // The control is added before its default is worked out, because normalizedOf finds it by
        // id in controls_ and reads its range and scale there.
        controls_.push_back(c);
        controls_.back().description.defaultNormalized = normalizedOf(i, start);
        if (LilvScalePoints* points = lilv_port_get_scale_points(plugin, port)) {
            LILV_FOREACH(scale_points, k, points)
            {
                const LilvScalePoint* point = lilv_scale_points_get(points, k);
                // Scale points without a numeric value are skipped; the others become the labels
                // that textOf shows.
                if (const std::optional<double> value = numberOf(lilv_scale_point_get_value(point)))
                    controls_.back().labels.emplace_back(*value, nodeText(lilv_scale_point_get_label(point)));
            }
            lilv_scale_points_free(points);
        }
    }
    // The features a host must offer: shelvix-host offers none, but knows
    // that these ask nothing of it but care.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    // Collected over the whole loop so that the error lists all refused features at once.
    // inPlaceBroken is accepted because process then feeds the plug-in copies of the input.
    std::string missing;
    LILV_FOREACH(nodes, i, required)
    {
        const std::string feature = nodeText(lilv_nodes_get(required, i));
        if (feature == SHELVIX_LV2_CORE "inPlaceBroken")
            inPlaceBroken_ = true;
        else if (feature != SHELVIX_LV2_CORE "hardRTCapable" && feature != SHELVIX_LV2_CORE "isLive")
            appendItem(missing, feature);
    }
    lilv_nodes_free(required);
    if (!missing.empty())
        throw ToolError(where_ + " needs host features shelvix-host does not offer: " + missing);
    // Starting the plug-in here makes a failure show at construction. If activate is later called
    // with 48000, this same instance is used.
    if (!instantiate(48000))
        throw ToolError("the plug-in in " + where_ + " does not start: lilv cannot instantiate it from " +
                        bundle.binaryOf(plugin));
}

Lv2Session::~Lv2Session()
{
    release();
}

// LV2 requires an active instance to be deactivated before it is freed. Clearing the pointer and
// the flag makes a second call harmless, as when instantiate fails and the destructor follows.
void Lv2Session::release()
{
    if (instance_) {
        if (active_)
            lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }
    instance_ = nullptr;
    active_ = false;
}

// LV2 fixes the sample rate when an instance is made, so another rate takes a new one. The old
// instance goes first; on failure there is none left, and activate will try again.
bool Lv2Session::instantiate(double sampleRate)
{
    release();
    // The host features form a list ended by null, so this one is empty.
    const LV2_Feature* const none[] = {nullptr};
    instance_ = lilv_plugin_instantiate(plugin_, sampleRate, none);
    if (!instance_)
        return false;
    sampleRate_ = sampleRate;
    // Control ports are connected once per instance, to slots that never move. Values set earlier
    // are still in those slots, so a new instance starts with them. Audio ports are left to
    // process, whose buffers can differ from call to call.
    for (uint32_t i = 0; i < portValues_.size(); ++i)
        if (std::find(audioIn_.begin(), audioIn_.end(), i) == audioIn_.end() &&
            std::find(audioOut_.begin(), audioOut_.end(), i) == audioOut_.end())
            lilv_instance_connect_port(instance_, i, &portValues_[i]);
    return true;
}

// Throws for an id that is not a control input, including the index of an audio port.
const Lv2Session::Control& Lv2Session::control(ParamID id) const
{
    for (const Control& c : controls_)
        if (c.description.id == id)
            return c;
    throw ToolError("the plug-in has no parameter " + std::to_string(id));
}

std::vector<ParameterDescription> Lv2Session::parameters() const
{
    std::vector<ParameterDescription> parameters;
    for (const Control& c : controls_)
        parameters.push_back(c.description);
    return parameters;
}

// For a logarithmic port from 20 to 20000, 0.5 gives exp(0.5 * ln 1000) * 20, about 632.5. For a
// linear integer port from 0 to 4, 0.6 gives 2.4 and is rounded to 2.
double Lv2Session::plainOf(ParamID id, double normalized) const
{
    const Control& c = control(id);
    const double low = c.description.minimum, high = c.description.maximum;
    if (c.logarithmic)
        return std::exp(normalized * std::log(high / low)) * low;
    const double plain = normalized * (high - low) + low;
    return c.integer ? std::round(plain) : plain;
}

// The inverse of plainOf before rounding: on a linear port from -18 to 18, 0 gives 0.5. Nothing is
// clamped, so a plain value outside the range gives a result outside 0 to 1.
double Lv2Session::normalizedOf(ParamID id, double plain) const
{
    const Control& c = control(id);
    const double low = c.description.minimum, high = c.description.maximum;
    if (c.logarithmic)
        return std::log(plain / low) / std::log(high / low);
    return (plain - low) / (high - low);
}

std::string Lv2Session::textOf(ParamID id, double normalized) const
{
    // LV2 has no texts of values: a host shows the port's number, or its label.
    const float value = static_cast<float>(plainOf(id, normalized));
    // Both sides are compared as floats, the precision of the port itself. A label at 0.1, read as
    // a double, would not equal the float nearest to 0.1 without the cast.
    for (const auto& [point, label] : control(id).labels)
        if (static_cast<float>(point) == value)
            return label;
    return formatNumber(value);
}

// Only the first port is asked for its group. The group's name is tried first, then its label,
// then its symbol; without any of them the ports' own names are listed.
std::string Lv2Session::groupName(const std::vector<uint32_t>& ports) const
{
    if (ports.empty())
        return "";
    const LilvPort* first = lilv_plugin_get_port_by_index(plugin_, ports.front());
    LilvNode* group = lilv_port_get(plugin_, first, bundle_.uri("http://lv2plug.in/ns/ext/port-groups#group"));
    std::string name;
    if (group) {
        for (const char* property :
             {SHELVIX_LV2_CORE "name", "http://www.w3.org/2000/01/rdf-schema#label", SHELVIX_LV2_CORE "symbol"}) {
            LilvNode* text = lilv_world_get(bundle_.world(), group, bundle_.uri(property), nullptr);
            name = nodeText(text);
            lilv_node_free(text);
            if (!name.empty())
                break;
        }
        lilv_node_free(group);
    }
    if (name.empty())
        for (uint32_t i : ports) {
            LilvNode* portName = lilv_port_get_name(plugin_, lilv_plugin_get_port_by_index(plugin_, i));
            appendItem(name, nodeText(portName));
            lilv_node_free(portName);
        }
    return name;
}

std::string Lv2Session::layoutName(const std::vector<uint32_t>& ports) const
{
    // The port group's kind (pg:StereoGroup is "Stereo"), else the count.
    const std::string groups = "http://lv2plug.in/ns/ext/port-groups#";
    if (!ports.empty()) {
        LilvNode* group = lilv_port_get(plugin_, lilv_plugin_get_port_by_index(plugin_, ports.front()),
                                        bundle_.uri((groups + "group").c_str()));
        std::string kind;
        if (group) {
            LilvNodes* types = lilv_world_find_nodes(bundle_.world(), group, bundle_.uri(LILV_NS_RDF "type"), nullptr);
            LILV_FOREACH(nodes, i, types)
            {
                const std::string type = nodeText(lilv_nodes_get(types, i));
                // InputGroup and OutputGroup tell the direction, not the layout, so they are
                // passed over. For "StereoGroup", 11 characters after the prefix, the 5 of "Group"
                // are dropped and "Stereo" remains.
                if (type.starts_with(groups) && type.ends_with("Group") && type != groups + "InputGroup" &&
                    type != groups + "OutputGroup")
                    kind = type.substr(groups.size(), type.size() - groups.size() - 5);
            }
            lilv_nodes_free(types);
            lilv_node_free(group);
        }
        if (!kind.empty())
            return kind;
    }
    // Without a usable group, one port is "Mono" and two are "2 ports".
    return ports.size() == 1 ? "Mono" : std::to_string(ports.size()) + " ports";
}

// Not const, because finding the latency means running the plug-in. Afterwards the session is left
// active at 48000, so a caller wanting another rate or block size must activate it again.
nlohmann::ordered_json Lv2Session::describeAudio()
{
    using Json = nlohmann::ordered_json;
    Json json;
    json["buses"] = Json::array();
    for (bool input : {true, false}) {
        const std::vector<uint32_t>& ports = input ? audioIn_ : audioOut_;
        if (ports.empty())
            continue;
        Json indices = Json::array();
        for (uint32_t i : ports)
            indices.push_back(i);
        json["buses"].push_back({{"media", "audio"},
                                 {"direction", input ? "input" : "output"},
                                 {"index", 0},
                                 {"name", groupName(ports)},
                                 {"channels", ports.size()},
                                 {"type", "main"},
                                 {"defaultActive", true},
                                 {"ports", indices}});
    }
    json["layouts"] = Json::array();
    json["layouts"].push_back(
        {{"name", layoutName(audioIn_)}, {"inputs", {audioIn_.size()}}, {"outputs", {audioOut_.size()}}});
    json["sampleSizes"] = Json::array({32});
    if (activate(48000, 512)) {
        uint32_t latency = 0;
        if (latencyPort_ >= 0) {  // reported by the first run
            // One float per audio port is enough, as the probe runs a single frame. The vector has
            // its full size before pointers into it are taken, and the outputs' pointers follow
            // the inputs'.
            std::vector<float> silence(audioIn_.size() + audioOut_.size(), 0.0f);
            std::vector<float*> pointers;
            for (float& s : silence)
                pointers.push_back(&s);
            process(pointers.data(), pointers.data() + audioIn_.size(), 1, {});
            // The port is a float: a negative report counts as 0 and a fraction is cut off. If
            // activation fails, the key is left out altogether.
            latency = static_cast<uint32_t>(std::max(0.0f, portValues_[static_cast<size_t>(latencyPort_)]));
        }
        json["latencySamples"] = latency;
    }
    return json;
}

int Lv2Session::channels() const
{
    // One count can describe both directions only when they are equal; two inputs and one output
    // give 0.
    return audioIn_.size() == audioOut_.size() ? static_cast<int>(audioIn_.size()) : 0;
}

bool Lv2Session::setChannels(int count)
{
    // The ports of an LV2 plug-in are fixed, so nothing is switched here: the answer only says
    // whether the count is the one it has.
    return count == channels();
}

// At an unchanged rate the instance is kept and a running one is deactivated first, since LV2 does
// not allow activating twice in a row; activating it again resets its audio state. When the rate
// changes, release has already deactivated the old instance.
bool Lv2Session::activate(double sampleRate, int32_t maxBlock)
{
    if (!instance_ || sampleRate != sampleRate_) {
        if (!instantiate(sampleRate))
            return false;
    } else if (active_) {
        lilv_instance_deactivate(instance_);
    }
    // Sized here so that process does not have to allocate. maxBlock then becomes the limit on the
    // frames process accepts for such a plug-in.
    if (inPlaceBroken_)
        inputCopies_.assign(audioIn_.size(), std::vector<float>(static_cast<size_t>(std::max(1, maxBlock))));
    lilv_instance_activate(instance_);
    active_ = true;
    return true;
}

bool Lv2Session::process(const float* const* in, float* const* out, int32_t count,
                         const std::vector<ParameterChange>& changes)
{
    // Changes are stored even while inactive, so they take effect at the next run. The right-hand
    // side is evaluated first, so plainOf throws for an unknown id before the index is used.
    // Several changes to one id leave the last, and it holds for the whole block.
    for (const ParameterChange& c : changes)
        portValues_[c.id] = static_cast<float>(plainOf(c.id, c.normalized));
    if (!active_ || count <= 0)
        return active_;  // the ports hold the values for the next run
    for (size_t k = 0; k < audioIn_.size(); ++k) {
        const float* from = in[k];
        // The caller may pass the same buffer as input and output, which a plug-in marked
        // inPlaceBroken cannot handle, so it reads from a private copy. A block longer than the
        // copies is refused before the plug-in runs.
        if (inPlaceBroken_) {
            if (static_cast<size_t>(count) > inputCopies_[k].size())
                return false;
            std::copy(in[k], in[k] + count, inputCopies_[k].begin());
            from = inputCopies_[k].data();
        }
        // Connected anew for each block, as the caller's buffers may have moved. The cast is
        // needed because lilv takes a non-const pointer for inputs as well.
        lilv_instance_connect_port(instance_, audioIn_[k], const_cast<float*>(from));
    }
    // Over the outputs' own count, which need not be the inputs' (the latency probe).
    for (size_t k = 0; k < audioOut_.size(); ++k)
        lilv_instance_connect_port(instance_, audioOut_[k], out[k]);
    // Reads the control values as they stand in portValues_ and writes the control outputs, such
    // as the latency, back there.
    lilv_instance_run(instance_, static_cast<uint32_t>(count));
    return true;
}

}  // namespace shelvix_host
