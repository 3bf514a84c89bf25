/*
 * Reads one LV2 bundle folder into a private lilv world and answers queries on the plug-ins found
 * there. The constructor loads the bundle and keeps pointers to its plug-ins, which the world
 * owns, so they are valid only as long as the Lv2Bundle lives. Nodes come with two kinds of
 * ownership: those from uri() are collected and freed with the bundle, while those lilv returns
 * for the caller to free are copied to text and released on the spot.
 */
#include "tools/shelvix-host/plugin/lv2_bundle.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {

// Copies the text and leaves the node with its owner. Null is accepted, so optional properties can
// be passed straight in.
std::string nodeText(const LilvNode* node)
{
    const char* text = node ? lilv_node_as_string(node) : nullptr;
    return text ? text : "";
}

namespace {

// A node lilv hands over for the caller to free, as text.
#define SHELVIX_DOAP "http://usefulinc.com/ns/doap#"

// lilv_node_free ignores null, so a missing property simply gives "".
std::string takenText(LilvNode* node)
{
    std::string text = nodeText(node);
    lilv_node_free(node);
    return text;
}

}  // namespace

Lv2Bundle::Lv2Bundle(const std::string& path)
{
    // A file URI needs an absolute path, and realpath also resolves symbolic links; it fails when
    // the path does not exist.
    char absolute[PATH_MAX];
    if (!realpath(path.c_str(), absolute))
        throw ToolError("no bundle at " + path);
    world_ = lilv_world_new();
    if (!world_)
        throw ToolError("lilv cannot make a world to read " + path + " in");
    // A bundle is named by its folder's URI, with the closing slash.
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, (std::string(absolute) + "/").c_str());
    lilv_world_load_bundle(world_, bundle);
    const LilvPlugins* all = lilv_world_get_all_plugins(world_);
    LILV_FOREACH(plugins, i, all)
    {
        const LilvPlugin* p = lilv_plugins_get(all, i);
        if (lilv_node_equals(lilv_plugin_get_bundle_uri(p), bundle))
            plugins_.push_back(p);
    }
    lilv_node_free(bundle);
    if (plugins_.empty()) {
        lilv_world_free(world_);  // no destructor runs for a constructor that throws
        throw ToolError("broken LV2 bundle " + path + ": its manifest.ttl describes no plug-in");
    }
}

Lv2Bundle::~Lv2Bundle()
{
    // The nodes were made in this world, so they are freed before it.
    for (LilvNode* node : nodes_)
        lilv_node_free(node);
    lilv_world_free(world_);
}

// Each call adds a node, even for a text asked for before, and it stays until the bundle goes. The
// returned pointer survives later calls because the vector stores pointers, not nodes. The list is
// mutable so that const queries can use this.
const LilvNode* Lv2Bundle::uri(const char* text) const
{
    nodes_.push_back(lilv_new_uri(world_, text));
    return nodes_.back();
}

// The URI must match exactly, and the result stays owned by the world.
const LilvPlugin* Lv2Bundle::plugin(const std::string& uri) const
{
    for (const LilvPlugin* p : plugins_)
        if (nodeText(lilv_plugin_get_uri(p)) == uri)
            return p;
    return nullptr;
}

std::string Lv2Bundle::binaryOf(const LilvPlugin* plugin) const
{
    // lilv allocates the parsed path, which must go back through lilv_free. A URI that does not
    // parse as a file gives "".
    char* file = lilv_file_uri_parse(nodeText(lilv_plugin_get_library_uri(plugin)).c_str(), nullptr);
    std::string path = file ? file : "";
    lilv_free(file);
    return path;
}

nlohmann::ordered_json Lv2Bundle::describe() const
{
    using Json = nlohmann::ordered_json;
    Json list = Json::array();
    for (const LilvPlugin* p : plugins_) {
        // The class as the data file writes it (lv2:EQPlugin), without the
        // LV2 vocabulary's labels, which this world does not load.
        std::string kind;
        LilvNodes* types = lilv_plugin_get_value(p, uri(LILV_NS_RDF "type"));
        LILV_FOREACH(nodes, i, types)
        {
            const std::string type = nodeText(lilv_nodes_get(types, i));
            if (type.starts_with(LILV_NS_LV2) && type != LILV_NS_LV2 "Plugin")
                kind = type.substr(std::strlen(LILV_NS_LV2));
        }
        lilv_nodes_free(types);
        // The release (doap:release [ doap:revision "1.3.0.1" ]), else LV2's minor.micro.
        std::string version;
        LilvNode* release = lilv_world_get(world_, lilv_plugin_get_uri(p), uri(SHELVIX_DOAP "release"), nullptr);
        if (release) {
            version = takenText(lilv_world_get(world_, release, uri(SHELVIX_DOAP "revision"), nullptr));
            lilv_node_free(release);
        }
        LilvNodes* minors = lilv_plugin_get_value(p, uri(LILV_NS_LV2 "minorVersion"));
        LilvNodes* micros = lilv_plugin_get_value(p, uri(LILV_NS_LV2 "microVersion"));
        // Reached with an empty version when there is no release or its revision is missing. Minor
        // 2 and micro 4 then give "LV2 2.4"; if either is absent, the version stays empty.
        if (version.empty() && minors && micros)
            version = "LV2 " + std::to_string(lilv_node_as_int(lilv_nodes_get_first(minors))) + "." +
                      std::to_string(lilv_node_as_int(lilv_nodes_get_first(micros)));
        lilv_nodes_free(minors);
        lilv_nodes_free(micros);
        list.push_back({{"uri", nodeText(lilv_plugin_get_uri(p))},
                        {"name", takenText(lilv_plugin_get_name(p))},
                        {"class", kind.empty() ? "Plugin" : kind},
                        {"author", takenText(lilv_plugin_get_author_name(p))},
                        {"version", version},
                        {"binary", binaryOf(p)}});
    }
    // The nested braces make an object with one key, to which LoadedBundle::describeModule adds
    // the picked plug-in.
    return {{"lv2Plugins", list}};
}

}  // namespace shelvix_host
