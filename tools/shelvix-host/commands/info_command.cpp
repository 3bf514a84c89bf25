// `info`: everything the module says about itself, as text or JSON.
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "tools/moduleinfo/utf16_text.h"
#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/plugin/factory_description.h"
#include "tools/shelvix-host/plugin/loaded_bundle.h"
#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/parameters.h"
#include "tools/shelvix-host/values/text_list.h"

namespace shelvix_host {
namespace {

using Json = nlohmann::ordered_json;

Json busesOf(IComponent* component)
{
    // Starts as an array, so that a component without buses gives [] rather than null.
    Json buses = Json::array();
    for (int32_t type : {kAudio, kEvent})
        for (int32_t direction : {kInput, kOutput}) {
            const int32_t count = component->lpVtbl->getBusCount(component, type, direction);
            // Indices count from 0 within one medium and direction, so audio input 0 and audio
            // output 0 are different buses. One whose details cannot be read is skipped, and the
            // others keep their index.
            for (int32_t i = 0; i < count; ++i) {
                BusInfo bus{};
                if (component->lpVtbl->getBusInfo(component, type, direction, i, &bus) != kResultOk)
                    continue;
                // The name is converted because JSON strings have to be UTF-8; nlohmann's dump
                // throws on anything else. Every bus type other than kMain is reported as "aux".
                buses.push_back({{"media", type == kAudio ? "audio" : "event"},
                                 {"direction", direction == kInput ? "input" : "output"},
                                 {"index", i},
                                 {"name", moduleinfo::utf16ToUtf8(bus.name)},
                                 {"channels", bus.channelCount},
                                 {"type", bus.busType == kMain ? "main" : "aux"},
                                 {"defaultActive", (bus.flags & kDefaultActive) != 0}});
            }
        }
    return buses;
}

// VST 3 passes parameter values normalized from 0 to 1, so the texts of the two ends come from
// asking for 0.0 and 1.0, while minimum and maximum are plain values. The default appears in three
// forms: normalized, plain and as text.
Json parametersOf(const ParameterSet& parameters)
{
    Json list = Json::array();
    for (const ParameterDescription& p : parameters.all()) {
        // Room for "0x", eight digits and the closing null, 11 bytes in all; an id of 1 becomes
        // 0x00000001.
        char id[16];
        std::snprintf(id, sizeof id, "0x%08x", static_cast<unsigned>(p.id));
        // nlohmann makes an object of a braced list whose items are all pairs starting with a
        // string. One item of another shape would turn the whole entry into an array.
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

// Gathers everything both output forms need. The factory's facts come first and need no instance;
// buses, sample sizes, latency and parameters are then read from one instance, which lives until
// the function returns.
Json describe(const LoadedBundle& bundle)
{
    const moduleinfo::ModuleDescription module = factoryDescription(bundle.factory(), bundle.name());
    Json json;
    json["bundle"] = bundle.path();
    json["moduleFile"] = bundle.moduleFile();
    json["factory"] = {{"vendor", module.vendor},
                       {"url", module.url},
                       {"email", module.email},
                       {"flags", module.factoryFlags}};
    Json classes = Json::array();
    for (const moduleinfo::ClassDescription& c : module.classes)
        classes.push_back({{"cid", c.cid},
                           {"category", c.category},
                           {"name", c.name},
                           {"vendor", c.vendor},
                           {"version", c.version},
                           {"sdkVersion", c.sdkVersion},
                           {"subCategories", c.subCategories},
                           {"classFlags", c.classFlags},
                           {"cardinality", c.cardinality}});
    json["classes"] = classes;

    const std::unique_ptr<host::PluginInstance> instance = bundle.createInstance();
    json["buses"] = busesOf(instance->component);
    IAudioProcessor* processor = instance->processor;
    // Set even when neither size is supported, so that printText finds the key and can say "none".
    json["sampleSizes"] = Json::array();
    if (processor->lpVtbl->canProcessSampleSize(processor, kSample32) == kResultOk)
        json["sampleSizes"].push_back(32);
    if (processor->lpVtbl->canProcessSampleSize(processor, kSample64) == kResultOk)
        json["sampleSizes"].push_back(64);
    // Latency and tail are asked for only once the instance is active at 48000 Hz. If activation
    // fails, both keys are absent and the rest of the description still goes out.
    if (instance->activate(48000)) {
        json["latencySamples"] = processor->lpVtbl->getLatencySamples(processor);
        json["tailSamples"] = processor->lpVtbl->getTailSamples(processor);
    }
    json["parameters"] = parametersOf(ParameterSet(instance->controller));
    return json;
}

// Names the known bits: 17 gives "classes discardable" and "Unicode". Other bits are passed over,
// so 32 alone reads "none"; printText shows the number beside the text for that reason.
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

// Works from the JSON alone, so the text and --json cannot disagree. The keys and types must match
// what describe() stores, since get throws when a value has another type.
void printText(const Json& json, std::ostream& out)
{
    out << "Bundle      " << json["bundle"].get<std::string>() << "\n"
        << "Module      " << json["moduleFile"].get<std::string>() << "\n";
    const Json& factory = json["factory"];
    out << "Factory     " << factory["vendor"].get<std::string>() << ", " << factory["url"].get<std::string>() << ", "
        << factory["email"].get<std::string>() << " (flags " << factory["flags"].get<int>() << ": "
        << factoryFlagsText(factory["flags"].get<int32_t>()) << ")\n";
    out << "\nClasses\n";
    for (size_t i = 0; i < json["classes"].size(); ++i) {
        const Json& c = json["classes"][i];
        // Joined with '|', the way VST 3 writes sub-categories: "Fx" and "EQ" become Fx|EQ. With
        // none, the label is left out as well.
        std::string sub;
        for (const auto& s : c["subCategories"])
            appendItem(sub, s.get<std::string>(), "|");
        out << "  " << i << "  " << c["cid"].get<std::string>() << "  " << c["category"].get<std::string>() << "\n"
            << "     " << c["name"].get<std::string>() << ", " << c["vendor"].get<std::string>() << ", version "
            << c["version"].get<std::string>() << ", " << c["sdkVersion"].get<std::string>() << "\n"
            << "     class flags " << c["classFlags"].get<uint32_t>() << ", cardinality "
            << c["cardinality"].get<int32_t>() << (sub.empty() ? "" : ", sub-categories " + sub) << "\n";
    }
    out << "\nBuses\n";
    for (const Json& b : json["buses"])
        out << "  " << b["media"].get<std::string>() << " " << b["direction"].get<std::string>() << " "
            << b["index"].get<int>() << "  \"" << b["name"].get<std::string>() << "\"  " << b["channels"].get<int>()
            << (b["channels"].get<int>() == 1 ? " channel" : " channels") << ", " << b["type"].get<std::string>()
            << (b["defaultActive"].get<bool>() ? ", active by default" : "") << "\n";
    // Both sizes read "32-bit and 64-bit"; an empty string turns into "none" below.
    std::string sizes;
    for (const Json& s : json["sampleSizes"])
        appendItem(sizes, std::to_string(s.get<int>()) + "-bit", " and ");
    out << "  samples: " << (sizes.empty() ? "none" : sizes) << " float";
    // describe() stores latency and tail together, so one test covers both. They are read unsigned
    // because VST 3 reports an endless tail as the largest 32-bit value, which appears here as
    // 4294967295.
    if (json.contains("latencySamples"))
        out << "; latency " << json["latencySamples"].get<uint32_t>() << " samples, tail "
            << json["tailSamples"].get<uint32_t>() << " samples";
    out << "\n\nParameters\n";
    for (const Json& p : json["parameters"]) {
        const std::string units = p["units"].get<std::string>();
        // The space belongs to the unit, so a parameter without one leaves no stray blank after
        // its numbers.
        const std::string space = units.empty() ? "" : " " + units;
        // Plain numbers stand beside the plug-in's own texts, so a mismatch between the two is
        // visible. A step count of 0 means continuous in VST 3; a switch with two values has 1.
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

// The description is complete before anything is printed, so an exception while reading the module
// leaves standard output empty. The bundle outlives the instance that describe() creates from it.
int runInfo(const InfoOptions& options)
{
    const LoadedBundle bundle(options.bundle);
    const Json json = describe(bundle);
    // Indented by two spaces, with the keys in the order describe() added them, which ordered_json
    // keeps.
    if (options.json)
        std::cout << json.dump(2) << "\n";
    else
        printText(json, std::cout);
    return 0;
}

}  // namespace shelvix_host
