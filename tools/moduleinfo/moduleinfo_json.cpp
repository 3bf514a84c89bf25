/*
 * Builds the description as a JSON tree and turns it into text in one go. ordered_json keeps keys
 * in insertion order, so the order of the assignments is the order in the file.
 */
#include "tools/moduleinfo/moduleinfo_json.h"

#include <nlohmann/json.hpp>

namespace moduleinfo {
namespace {

// PFactoryInfo flag bits that the file can state. Any other bit (a licence
// check, say) has no key and is left out.
constexpr int32_t kClassesDiscardable = 1;
constexpr int32_t kComponentNonDiscardable = 8;
constexpr int32_t kUnicode = 16;

nlohmann::ordered_json classJson(const ClassDescription& c)
{
    nlohmann::ordered_json json;
    json["CID"] = c.cid;
    json["Category"] = c.category;
    json["Name"] = c.name;
    json["Vendor"] = c.vendor;
    json["Version"] = c.version;
    json["SDKVersion"] = c.sdkVersion;
    if (!c.subCategories.empty())
        json["Sub Categories"] = c.subCategories;
    json["Class Flags"] = c.classFlags;
    json["Cardinality"] = c.cardinality;
    return json;
}

}  // namespace

std::string moduleInfoJson(const ModuleDescription& module)
{
    nlohmann::ordered_json json;
    json["Name"] = module.name;
    json["Version"] = module.version;
    // This reference is good only until the next key is added to json, which may move the members;
    // "Classes" is therefore set after its last use.
    nlohmann::ordered_json& factory = json["Factory Info"];
    factory["Vendor"] = module.vendor;
    factory["URL"] = module.url;
    factory["E-Mail"] = module.email;
    factory["Flags"] = {
        {"Unicode", (module.factoryFlags & kUnicode) != 0},
        {"Classes Discardable", (module.factoryFlags & kClassesDiscardable) != 0},
        {"Component Non Discardable", (module.factoryFlags & kComponentNonDiscardable) != 0},
    };
    // Made an array from the start, so that a module without classes gives [] and not null.
    nlohmann::ordered_json classes = nlohmann::ordered_json::array();
    for (const ClassDescription& c : module.classes)
        classes.push_back(classJson(c));
    json["Classes"] = std::move(classes);
    return json.dump(2) + "\n";
}

}  // namespace moduleinfo
