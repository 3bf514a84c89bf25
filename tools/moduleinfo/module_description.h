// What moduleinfo.json says about a module: its factory and its classes, in
// the words of the file format (texts as UTF-8, identifiers in their 32-hex form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moduleinfo {

struct ClassDescription {
    std::string cid;  // 32 upper-case hex digits
    std::string category;
    std::string name;
    std::string vendor;  // the factory's when the class names none
    std::string version;
    std::string sdkVersion;
    std::vector<std::string> subCategories;
    uint32_t classFlags = 0;
    int32_t cardinality = 0;
};

struct ModuleDescription {
    std::string name;  // the bundle's name without ".vst3"
    std::string version;
    std::string vendor;
    std::string url;
    std::string email;
    int32_t factoryFlags = 0;               // PFactoryInfo flags
    std::vector<ClassDescription> classes;  // in factory order
};

// "Fx|Filter" -> {"Fx", "Filter"}; empty items are dropped.
std::vector<std::string> splitSubCategories(const std::string& text);

}  // namespace moduleinfo
