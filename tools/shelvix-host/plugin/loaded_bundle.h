// A bundle loaded and entered as a host does, with the errors a user can
// act on ("no bundle here", "this is not a VST 3 module").
#pragma once

#include <memory>
#include <string>

#include "host/module_loader.h"
#include "host/plugin_instance.h"

namespace shelvix_host {

class LoadedBundle {
public:
    // Opens, enters and asks for the factory; throws ToolError.
    explicit LoadedBundle(const std::string& path);
    ~LoadedBundle();  // leaves the module (instances must be gone by then)
    LoadedBundle(const LoadedBundle&) = delete;
    LoadedBundle& operator=(const LoadedBundle&) = delete;

    IPluginFactory3* factory() const { return factory_; }
    const std::string& path() const { return path_; }
    const std::string& moduleFile() const { return module_->path(); }
    std::string name() const;  // the folder name without ".vst3"

    // A processor and its controller, initialized; throws ToolError.
    std::unique_ptr<host::PluginInstance> createInstance() const;

private:
    std::string path_;
    std::unique_ptr<host::Module> module_;
    IPluginFactory3* factory_ = nullptr;
    bool entered_ = false;
};

}  // namespace shelvix_host
