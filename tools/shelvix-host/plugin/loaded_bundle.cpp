#include "tools/shelvix-host/plugin/loaded_bundle.h"

#include <sys/stat.h>

#include "tools/shelvix-host/plugin/clap_session.h"
#include "tools/shelvix-host/plugin/factory_description.h"
#include "tools/shelvix-host/plugin/vst3_session.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

std::string withoutTrailingSlashes(std::string path)
{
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

// An LV2 bundle given where a VST 3 one belongs: what loads it, and the
// VST 3 bundle beside it if there is one.
std::string lv2BundleText(const std::string& path)
{
    const std::string vst3 = path.substr(0, path.size() - (path.ends_with(".lv2") ? 4 : 0)) + ".vst3";
    return path +
           " is an LV2 bundle, which LV2 hosts load (lv2apply, Ardour, Carla; lv2info describes it); "
           "shelvix-host loads a VST 3 bundle or a CLAP module" +
           (path.ends_with(".lv2") && isFolder(vst3) ? ", such as " + vst3 : std::string(", NAME.vst3"));
}

// dlerror repeats the file name: "cannot load F: F: invalid ELF header".
std::string withoutRepeatedName(std::string error, const std::string& file)
{
    const std::string twice = file + ": " + file + ": ";
    if (error.find(twice) != std::string::npos)
        error.replace(error.find(twice), twice.size(), file + ": ");
    return error;
}

}  // namespace

BundleKind bundleKindOf(const std::string& path)
{
    return withoutTrailingSlashes(path).ends_with(".clap") ? BundleKind::clap : BundleKind::vst3;
}

LoadedBundle::LoadedBundle(const std::string& path)
    : path_(withoutTrailingSlashes(path))
    , kind_(bundleKindOf(path))
{
    if (!exists(path_))
        throw ToolError("no bundle at " + path_);
    if (kind_ == BundleKind::clap)
        openClap();
    else
        openVst3();
}

void LoadedBundle::openVst3()
{
    if (!isFolder(path_))
        throw ToolError(path_ + " is not a bundle: a VST 3 bundle is a folder NAME.vst3 (or give a NAME.clap file)");
    const std::string file = host::moduleFileIn(path_);
    if (!exists(file) && (path_.ends_with(".lv2") || exists(path_ + "/manifest.ttl")))
        throw ToolError(lv2BundleText(path_));
    if (!exists(file))
        throw ToolError("broken bundle " + path_ + ": it has no module file " + file.substr(path_.size() + 1));
    std::string error;
    module_ = host::Module::open(path_, &error);
    if (!module_)
        throw ToolError("broken bundle " + path_ + ": " + withoutRepeatedName(error, file));
    if (!module_->entry())
        throw ToolError("broken bundle " + path_ + ": the module's entry function failed");
    factory_ = module_->factory();
    if (!factory_) {
        module_->exit();
        throw ToolError("broken bundle " + path_ + ": GetPluginFactory returned no factory");
    }
    entered_ = true;
}

void LoadedBundle::openClap()
{
    if (isFolder(path_))
        throw ToolError(path_ + " is a folder: a CLAP module is one file NAME.clap");
    std::string error;
    // A name without a folder would be looked for on the library path.
    clapModule_ = claphost::Module::open(path_.find('/') == std::string::npos ? "./" + path_ : path_, &error);
    if (!clapModule_)
        throw ToolError("broken CLAP module " + path_ + ": " + withoutRepeatedName(error, path_));
    if (!clapModule_->init())
        throw ToolError("broken CLAP module " + path_ + ": clap_entry's init failed");
    clapFactory_ = clapModule_->factory();
    if (!clapFactory_ || clapFactory_->get_plugin_count(clapFactory_) == 0)
        throw ToolError("broken CLAP module " + path_ + ": it offers no plug-in factory or no plug-in");
}

LoadedBundle::~LoadedBundle()
{
    if (factory_)
        factory_->lpVtbl->release(factory_);
    if (entered_)
        module_->exit();
}  // (the CLAP module deinits itself)

IPluginFactory3* LoadedBundle::factory() const
{
    if (!factory_)
        throw ToolError(path_ + " is a CLAP module: it has no VST 3 factory");
    return factory_;
}

const std::string& LoadedBundle::moduleFile() const
{
    return module_ ? module_->path() : path_;
}

std::string LoadedBundle::name() const
{
    std::string name = path_.substr(path_.find_last_of('/') + 1);
    for (const char* extension : {".vst3", ".clap"})
        if (name.size() > 5 && name.ends_with(extension))
            name.resize(name.size() - 5);
    return name;
}

std::string LoadedBundle::pluginName() const
{
    if (clapFactory_) {
        const clap_plugin_descriptor* d = clapFactory_->get_plugin_descriptor(clapFactory_, 0);
        return d && d->name ? d->name : name();
    }
    const moduleinfo::ModuleDescription module = factoryDescription(factory_, name());
    return module.classes.empty() ? name() : module.classes.front().name;
}

nlohmann::ordered_json LoadedBundle::describeModule() const
{
    using Json = nlohmann::ordered_json;
    Json json;
    if (clapFactory_) {
        const clap_version& v = clapModule_->entry()->clap_version;
        json["clapVersion"] =
            std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
        json["plugins"] = Json::array();
        for (uint32_t i = 0; i < clapFactory_->get_plugin_count(clapFactory_); ++i) {
            const clap_plugin_descriptor* d = clapFactory_->get_plugin_descriptor(clapFactory_, i);
            if (!d)
                continue;
            auto text = [](const char* s) { return std::string(s ? s : ""); };
            Json features = Json::array();
            for (const char* const* f = d->features; f && *f; ++f)
                features.push_back(*f);
            json["plugins"].push_back({{"id", text(d->id)},
                                       {"name", text(d->name)},
                                       {"vendor", text(d->vendor)},
                                       {"version", text(d->version)},
                                       {"url", text(d->url)},
                                       {"description", text(d->description)},
                                       {"features", features}});
        }
        return json;
    }
    const moduleinfo::ModuleDescription module = factoryDescription(factory_, name());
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
    return json;
}

std::unique_ptr<PluginSession> LoadedBundle::createInstance() const
{
    if (clapFactory_)
        return std::make_unique<ClapSession>(clapFactory_, path_);
    std::string error;
    std::unique_ptr<host::PluginInstance> instance = host::PluginInstance::create(factory_, &error);
    if (!instance)
        throw ToolError("the plug-in in " + path_ + " does not start: " + error);
    return std::make_unique<Vst3Session>(std::move(instance));
}

}  // namespace shelvix_host
