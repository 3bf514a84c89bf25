// A bundle loaded and entered as a host does, with the errors a user can
// act on ("no bundle here", "this is not a VST 3 module"). The path says
// the format: NAME.clap is a CLAP module file, NAME.lv2 (or a folder with a
// manifest.ttl) an LV2 bundle read through lilv, anything else a VST 3
// bundle folder NAME.vst3. A CLAP module or an LV2 bundle may hold several
// plug-ins: one is picked by its CLAP id or LV2 URI, else the mono one (one
// channel in and out; the first if none is).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "clap_host/module_file.h"
#include "host/module_loader.h"
#include "tools/shelvix-host/plugin/lv2_bundle.h"
#include "tools/shelvix-host/plugin/plugin_session.h"

namespace shelvix_host {

enum class BundleKind { vst3, clap, lv2 };
BundleKind bundleKindOf(const std::string& path);

class LoadedBundle {
public:
    // Opens, enters and asks for the factory, and picks the plug-in
    // `pluginId` (empty: the mono one); throws ToolError.
    explicit LoadedBundle(const std::string& path, const std::string& pluginId = "");
    ~LoadedBundle();  // leaves the module (instances must be gone by then)
    LoadedBundle(const LoadedBundle&) = delete;
    LoadedBundle& operator=(const LoadedBundle&) = delete;

    BundleKind kind() const { return kind_; }
    // The VST 3 factory; throws ToolError for a CLAP module or an LV2 bundle, which have none.
    IPluginFactory3* factory() const;
    const std::string& path() const { return path_; }
    const std::string& moduleFile() const;
    std::string name() const;        // the file or folder name without ".vst3", ".clap" or ".lv2"
    std::string pluginName() const;  // the first class's or the picked plug-in's name
    const std::string& pluginId() const { return pluginId_; }  // the CLAP id or LV2 URI picked; "" for VST 3

    // What the factory says of the module and its classes or plug-ins, for `info`.
    nlohmann::ordered_json describeModule() const;

    // One instance of the plug-in, initialized; throws ToolError.
    std::unique_ptr<PluginSession> createInstance() const;

private:
    void openVst3();
    void openClap();
    void openLv2();
    // The plug-in `wanted` among `ids`, or the first of them with one
    // channel in and out (`mono`), or the first.
    void pick(const std::vector<std::string>& ids, const std::string& wanted, const std::function<bool(size_t)>& mono);

    std::string path_;
    BundleKind kind_;
    std::unique_ptr<host::Module> module_;
    IPluginFactory3* factory_ = nullptr;
    bool entered_ = false;
    std::unique_ptr<claphost::Module> clapModule_;
    const clap_plugin_factory* clapFactory_ = nullptr;
    std::unique_ptr<Lv2Bundle> lv2_;
    std::string lv2File_;  // the picked LV2 plug-in's shared object
    std::string pluginId_;
};

}  // namespace shelvix_host
