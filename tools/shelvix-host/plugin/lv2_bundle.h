// An LV2 bundle folder loaded through lilv as LV2 hosts load it: its
// manifest and data files read into a world of its own (no other bundle on
// the LV2 path is looked at), and the plug-ins it describes.
#pragma once

#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <nlohmann/json.hpp>

namespace shelvix_host {

class Lv2Bundle {
public:
    // Reads the bundle at `path` (a folder); throws ToolError when it holds no plug-in.
    explicit Lv2Bundle(const std::string& path);
    ~Lv2Bundle();
    Lv2Bundle(const Lv2Bundle&) = delete;
    Lv2Bundle& operator=(const Lv2Bundle&) = delete;

    LilvWorld* world() const { return world_; }
    // The bundle's plug-ins, in lilv's order (by URI).
    const std::vector<const LilvPlugin*>& plugins() const { return plugins_; }
    // The plug-in with this URI, or null.
    const LilvPlugin* plugin(const std::string& uri) const;
    // The shared object of a plug-in, as the data files name it.
    std::string binaryOf(const LilvPlugin* plugin) const;

    // Each plug-in's URI, name, class, author and version, for `info`.
    nlohmann::ordered_json describe() const;

    // A URI node of this world, freed with the bundle.
    const LilvNode* uri(const char* text) const;

private:
    LilvWorld* world_ = nullptr;
    std::vector<const LilvPlugin*> plugins_;
    mutable std::vector<LilvNode*> nodes_;
};

// The text of a node as it is written: a URI, a literal's text ("" for none).
std::string nodeText(const LilvNode* node);

}  // namespace shelvix_host
