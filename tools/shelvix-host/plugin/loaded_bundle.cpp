/*
 * Loads a plug-in bundle from disk and holds its module and factory for as long as the object
 * lives. The constructor goes from cheap checks on the path to opening the module, entering it and
 * fetching the factory, and each failure gets its own message. Instances are created from that
 * factory, and the destructor undoes the steps in reverse.
 */
#include "tools/shelvix-host/plugin/loaded_bundle.h"

#include <sys/stat.h>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

std::string withoutTrailingSlashes(std::string path)
{
    // name() relies on this: with a slash left at the end, it would find nothing after the last
    // one. A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isFolder(const std::string& path)
{
    struct stat status { };
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const std::string& path)
{
    struct stat status { };
    return stat(path.c_str(), &status) == 0;
}

}  // namespace

LoadedBundle::LoadedBundle(const std::string& path)
    : path_(withoutTrailingSlashes(path))
{
    if (!exists(path_))
        throw ToolError("no bundle at " + path_);
    if (!isFolder(path_))
        throw ToolError(path_ + " is not a bundle: a VST 3 bundle is a folder NAME.vst3");
    const std::string file = host::moduleFileIn(path_);
    if (!exists(file))
        throw ToolError("broken bundle " + path_ + ": it has no module file " + file.substr(path_.size() + 1));
    std::string error;
    module_ = host::Module::open(path_, &error);
    if (!module_) {
        // dlerror repeats the file name: "cannot load F: F: invalid ELF header".
        const std::string twice = file + ": " + file + ": ";
        if (error.find(twice) != std::string::npos)
            error.replace(error.find(twice), twice.size(), file + ": ");
        throw ToolError("broken bundle " + path_ + ": " + error);
    }
    if (!module_->entry())
        throw ToolError("broken bundle " + path_ + ": the module's entry function failed");
    factory_ = module_->factory();
    if (!factory_) {
        // A constructor that throws never reaches the destructor, so the successful entry has to
        // be matched by an exit here.
        module_->exit();
        throw ToolError("broken bundle " + path_ + ": GetPluginFactory returned no factory");
    }
    entered_ = true;
}

LoadedBundle::~LoadedBundle()
{
    // The factory belongs to the module, so it is released before the exit call. module_ itself is
    // destroyed only after this body.
    if (factory_)
        factory_->lpVtbl->release(factory_);
    if (entered_)
        module_->exit();
}

std::string LoadedBundle::name() const
{
    // Without a slash, npos + 1 wraps to 0 and the whole path is taken.
    std::string name = path_.substr(path_.find_last_of('/') + 1);
    if (name.size() > 5 && name.ends_with(".vst3"))
        name.resize(name.size() - 5);
    return name;
}

std::unique_ptr<host::PluginInstance> LoadedBundle::createInstance() const
{
    std::string error;
    std::unique_ptr<host::PluginInstance> instance = host::PluginInstance::create(factory_, &error);
    if (!instance)
        throw ToolError("the plug-in in " + path_ + " does not start: " + error);
    return instance;
}

}  // namespace shelvix_host
