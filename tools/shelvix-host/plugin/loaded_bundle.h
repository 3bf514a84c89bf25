// A bundle loaded and entered as a host does, with the errors a user can
// act on ("no bundle here", "this is not a VST 3 module"). The path's
// extension says the format: NAME.clap is a CLAP module file, anything else
// a VST 3 bundle folder NAME.vst3.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "clap_host/module_file.h"
#include "host/module_loader.h"
#include "tools/shelvix-host/plugin/plugin_session.h"

namespace shelvix_host {

enum class BundleKind { vst3, clap };
BundleKind bundleKindOf(const std::string& path);

class LoadedBundle {
public:
    // Opens, enters and asks for the factory; throws ToolError.
    explicit LoadedBundle(const std::string& path);
    ~LoadedBundle();  // leaves the module (instances must be gone by then)
    LoadedBundle(const LoadedBundle&) = delete;
    LoadedBundle& operator=(const LoadedBundle&) = delete;

    BundleKind kind() const { return kind_; }
    // The VST 3 factory; throws ToolError for a CLAP module, which has none.
    IPluginFactory3* factory() const;
    const std::string& path() const { return path_; }
    const std::string& moduleFile() const;
    std::string name() const;        // the file or folder name without ".vst3" or ".clap"
    std::string pluginName() const;  // the first class's or plug-in's name

    // What the factory says of the module and its classes or plug-ins, for `info`.
    nlohmann::ordered_json describeModule() const;

    // One instance of the plug-in, initialized; throws ToolError.
    std::unique_ptr<PluginSession> createInstance() const;

private:
    void openVst3();
    void openClap();

    std::string path_;
    BundleKind kind_;
    std::unique_ptr<host::Module> module_;
    IPluginFactory3* factory_ = nullptr;
    bool entered_ = false;
    std::unique_ptr<claphost::Module> clapModule_;
    const clap_plugin_factory* clapFactory_ = nullptr;
};

}  // namespace shelvix_host
