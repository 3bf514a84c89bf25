// `info`: everything the module says about itself, as text or JSON.
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/plugin/factory_description.h"
#include "tools/shelvix-host/plugin/loaded_bundle.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/parameters.h"
#include "tools/shelvix-host/values/text_list.h"

namespace shelvix_host {
namespace {

using Json = nlohmann::ordered_json;

// Builds one flat object per parameter, in the order all() gives them. textOf and plainOf are
// called here with normalized values, so the texts for the two ends of the range are asked for as
// 0.0 and 1.0, while minimum and maximum themselves are copied from the description unchanged.
Json parametersOf(const ParameterSet& parameters)
{
    Json list = Json::array();
    for (const ParameterDescription& p : parameters.all()) {
        // The prefix, eight digits and the terminator take 11 of the 16 bytes; id 26 becomes
        // 0x0000001a. The cast gives %x the unsigned argument it requires.
        char id[16];
        std::snprintf(id, sizeof id, "0x%08x", static_cast<unsigned>(p.id));
        list.push_back({{"id", p.id},
                        {"idHex", id},
                        {"title", p.title},
                        {"shortTitle", p.shortTitle},
                        {"units", p.units},
                        {"stepCount", p.stepCount},
                        {"flags", p.flags},
                        {"canAutomate", (p.flags & kCanAutomate) != 0},
                        {"minimum", p.minimum},
                        {"minimumText", parameters.textOf(p, 0.0)},
                        {"maximum", p.maximum},
                        {"maximumText", parameters.textOf(p, 1.0)},
                        {"defaultNormalized", p.defaultNormalized},
                        {"default", parameters.plainOf(p, p.defaultNormalized)},
                        {"defaultText", parameters.textOf(p, p.defaultNormalized)}});
    }
    return list;
}

// Gathers the one document that both output forms of runInfo start from. Json keeps keys in the
// order they were added, so the order of these steps is also the order of the JSON output. The
// instance ends with this function; the document can outlive it because it holds its own copies of
// the values.
Json describe(const LoadedBundle& bundle)
{
    Json json;
    json["bundle"] = bundle.path();
    json["moduleFile"] = bundle.moduleFile();
    // update merges at the top level: a key that is already present keeps its place but takes the
    // new value, so a later step wins over an earlier one.
    json.update(bundle.describeModule());
    const std::unique_ptr<PluginSession> instance = bundle.createInstance();
    json.update(instance->describeAudio());
    json["parameters"] = parametersOf(ParameterSet(*instance));
    return json;
}

// Names the set bits in table order: 18 is 2 + 16 and gives the licence check, then Unicode. A bit
// without a table entry adds nothing, so flags of 4 alone read "none"; the caller prints the
// number beside the text, which keeps such bits visible.
std::string factoryFlagsText(int32_t flags)
{
    std::string text;
    const std::pair<int32_t, const char*> names[] = {{1, "classes discardable"},
                                                     {2, "licence check"},
                                                     {8, "component non-discardable"},
                                                     {16, "Unicode"}};
    for (const auto& [bit, name] : names)
        if (flags & bit)
            appendItem(text, name);
    return text.empty() ? "none" : text;
}

// Reads through const references, where operator[] cannot add a missing key: each key named here
// has to be in the document already. A value of another type makes get throw.
void printVst3Classes(const Json& json, std::ostream& out)
{
    const Json& factory = json["factory"];
    out << "Factory     " << factory["vendor"].get<std::string>() << ", " << factory["url"].get<std::string>() << ", "
        << factory["email"].get<std::string>() << " (flags " << factory["flags"].get<int>() << ": "
        << factoryFlagsText(factory["flags"].get<int32_t>()) << ")\n";
    out << "\nClasses\n";
    for (size_t i = 0; i < json["classes"].size(); ++i) {
        const Json& c = json["classes"][i];
        std::string sub;
        // Joined with a bar and no blanks, so two entries A and B read A|B. With no entries, sub
        // stays empty and the whole sub-categories phrase is dropped below.
        for (const auto& s : c["subCategories"])
            appendItem(sub, s.get<std::string>(), "|");
        out << "  " << i << "  " << c["cid"].get<std::string>() << "  " << c["category"].get<std::string>() << "\n"
            << "     " << c["name"].get<std::string>() << ", " << c["vendor"].get<std::string>() << ", version "
            << c["version"].get<std::string>() << ", " << c["sdkVersion"].get<std::string>() << "\n"
            << "     class flags " << c["classFlags"].get<uint32_t>() << ", cardinality "
            << c["cardinality"].get<int32_t>() << (sub.empty() ? "" : ", sub-categories " + sub) << "\n";
    }
}

// Takes the same kind of document as printVst3Classes, but lists the entries under "plugins". The
// features follow the description after a semicolon, which is left out together with them when
// there are none.
void printClapPlugins(const Json& json, std::ostream& out)
{
    out << "CLAP        " << json["clapVersion"].get<std::string>() << "\n\nPlug-ins\n";
    for (size_t i = 0; i < json["plugins"].size(); ++i) {
        const Json& p = json["plugins"][i];
        std::string features;
        for (const auto& f : p["features"])
            appendItem(features, f.get<std::string>());
        out << "  " << i << "  " << p["id"].get<std::string>() << "\n"
            << "     " << p["name"].get<std::string>() << ", " << p["vendor"].get<std::string>() << ", version "
            << p["version"].get<std::string>() << "\n"
            << "     " << p["description"].get<std::string>() << (features.empty() ? "" : "; " + features) << "\n";
    }
}

// The version is the one field here that may be an empty string without leaving a trace: its label
// and comma go with it.
void printLv2Plugins(const Json& json, std::ostream& out)
{
    out << "LV2\n\nPlug-ins\n";
    for (size_t i = 0; i < json["lv2Plugins"].size(); ++i) {
        const Json& p = json["lv2Plugins"][i];
        const std::string version = p["version"].get<std::string>();
        out << "  " << i << "  " << p["uri"].get<std::string>() << "\n"
            << "     " << p["name"].get<std::string>() << ", " << p["author"].get<std::string>()
            << (version.empty() ? "" : ", version " + version) << "\n"
            << "     " << p["class"].get<std::string>() << ", " << p["binary"].get<std::string>() << "\n";
    }
}

// The channels of each port in a layout: "Stereo (2)" where inputs and
// outputs match, else "ports (1+1 in, 2 out)" for two ports in.
std::string layoutText(const Json& layout)
{
    // Joins the channel counts of one direction: [1, 1] becomes "1+1", and an empty list becomes
    // "none", so a layout without inputs still reads as a full phrase.
    auto ports = [](const Json& channels) {
        std::string text;
        for (const Json& n : channels)
            appendItem(text, std::to_string(n.get<int>()), "+");
        return text.empty() ? std::string("none") : text;
    };
    // The two directions are compared as finished text. Inputs [2] and outputs [2] print a single
    // "2"; inputs [1, 1] and outputs [2] differ as "1+1" and "2", so both are printed, although
    // the totals agree.
    const std::string in = ports(layout["inputs"]), out = ports(layout["outputs"]);
    return layout["name"].get<std::string>() + " (" + (in == out ? in : in + " in, " + out + " out") + ")";
}

// Prints the document from describe without asking the plug-in anything further. The section on
// the module depends on its format; buses, layouts and parameters are then printed the same way
// for all formats.
void printText(const Json& json, std::ostream& out)
{
    out << "Bundle      " << json["bundle"].get<std::string>() << "\n"
        << "Module      " << json["moduleFile"].get<std::string>() << "\n";
    // The format is told by which list the document holds. VST3 is the fallback, so a document
    // with neither list must have "factory" and "classes".
    if (json.contains("lv2Plugins"))
        printLv2Plugins(json, out);
    else if (json.contains("plugins"))
        printClapPlugins(json, out);
    else
        printVst3Classes(json, out);
    // Tests the keys in the same order as the choice above, so the count belongs to the list just
    // printed. The VST3 branch yields 0, which skips the line below and its read of "plugin".
    const size_t plugins = json.contains("lv2Plugins") ? json["lv2Plugins"].size()
                           : json.contains("plugins")  ? json["plugins"].size()
                                                       : 0;
    if (plugins > 1)  // the rest is of one of them
        out << "\nDescribed   " << json["plugin"].get<std::string>() << " (--plugin ID for another)\n";
    out << "\nBuses\n";
    for (const Json& b : json["buses"])
        out << "  " << b["media"].get<std::string>() << " " << b["direction"].get<std::string>() << " "
            << b["index"].get<int>() << "  \"" << b["name"].get<std::string>() << "\"  " << b["channels"].get<int>()
            << (b["channels"].get<int>() == 1 ? " channel" : " channels") << ", " << b["type"].get<std::string>()
            << (b["defaultActive"].get<bool>() ? ", active by default" : "") << "\n";
    // Sizes of 32 and 64 give "32-bit and 64-bit", and the word "float" is added once at the end
    // of the line.
    std::string sizes;
    for (const Json& s : json["sampleSizes"])
        appendItem(sizes, std::to_string(s.get<int>()) + "-bit", " and ");
    std::string layouts;
    for (const Json& l : json["layouts"])
        appendItem(layouts, layoutText(l));
    out << "  layouts: " << (layouts.empty() ? "none" : layouts) << "\n";
    out << "  samples: " << (sizes.empty() ? "none" : sizes) << " float";
    // Latency and tail are optional keys. Presence decides, not the value, so a latency of 0 is
    // still reported.
    if (json.contains("latencySamples"))
        out << "; latency " << json["latencySamples"].get<uint32_t>() << " samples";
    if (json.contains("tailSamples"))
        out << ", tail " << json["tailSamples"].get<uint32_t>() << " samples";
    out << "\n\nParameters\n";
    for (const Json& p : json["parameters"]) {
        const std::string units = p["units"].get<std::string>();
        // Carries its own leading blank, so a unit of dB prints as "6 dB" and a parameter without
        // units leaves no stray blank after the number.
        const std::string space = units.empty() ? "" : " " + units;
        out << "  " << p["title"].get<std::string>() << "  (id " << p["idHex"].get<std::string>() << ", short \""
            << p["shortTitle"].get<std::string>() << "\")\n"
            << "     range " << formatNumber(p["minimum"].get<double>()) << " to "
            << formatNumber(p["maximum"].get<double>()) << space << " (shown as " << p["minimumText"].get<std::string>()
            << " to " << p["maximumText"].get<std::string>() << ")\n"
            << "     default " << formatNumber(p["default"].get<double>()) << space << " (shown as "
            << p["defaultText"].get<std::string>() << ", normalized "
            << formatNumber(p["defaultNormalized"].get<double>()) << ")\n"
            << "     "
            << (p["stepCount"].get<int>() == 0 ? "continuous" : std::to_string(p["stepCount"].get<int>()) + " steps")
            << (p["canAutomate"].get<bool>() ? ", automatable" : "") << ", flags " << p["flags"].get<int>() << "\n";
    }
}

}  // namespace

int runInfo(const InfoOptions& options)
{
    const LoadedBundle bundle(options.bundle, options.plugin);
    // The description is complete before anything is printed, so an exception while loading or
    // describing leaves standard output empty.
    const Json json = describe(bundle);
    if (options.json)
        std::cout << json.dump(2) << "\n";
    else
        printText(json, std::cout);
    return 0;
}

}  // namespace shelvix_host
