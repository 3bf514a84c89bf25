/*
 * Opens a plug-in bundle in one of three formats and answers questions about it. The path alone
 * decides the format, and the constructor then runs the matching open step, which checks the disk
 * before loading so that the error names what is wrong. For CLAP and LV2 that step also settles
 * pluginId_, on which later queries and createInstance rely. The later methods tell the formats
 * apart by which of lv2_, clapFactory_ and factory_ is set, not by kind_. Sessions made here use
 * the loaded module or bundle, so they must be destroyed before the LoadedBundle.
 */
#include "tools/shelvix-host/plugin/loaded_bundle.h"

#include <algorithm>
#include <sys/stat.h>

#include "tools/shelvix-host/plugin/clap_session.h"
#include "tools/shelvix-host/plugin/factory_description.h"
#include "tools/shelvix-host/plugin/lv2_session.h"
#include "tools/shelvix-host/plugin/vst3_session.h"
#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/text_list.h"

namespace shelvix_host {
namespace {

// "Eq.vst3//" becomes "Eq.vst3", so the suffix tests and the messages work on the bare name. The
// size check keeps the root path "/" whole and leaves an empty path alone.
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
// read counts as none.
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

// dlerror repeats the file name: "cannot load F: F: invalid ELF header".
std::string withoutRepeatedName(std::string error, const std::string& file)
{
    // With file F, "cannot load F: F: invalid ELF header" becomes "cannot load F: invalid ELF
    // header". A message without the doubled name passes through unchanged.
    const std::string twice = file + ": " + file + ": ";
    if (error.find(twice) != std::string::npos)
        error.replace(error.find(twice), twice.size(), file + ": ");
    return error;
}

}  // namespace

// The suffix is tested before the disk is looked at, so a missing NAME.clap is still of the clap
// kind and gets its error from the constructor.
BundleKind bundleKindOf(const std::string& path)
{
    const std::string p = withoutTrailingSlashes(path);
    if (p.ends_with(".clap"))
        return BundleKind::clap;
    // A manifest.ttl turns a folder of another name into an LV2 bundle, but a name ending in .vst3
    // stays VST 3 even with a manifest inside.
    if (p.ends_with(".lv2") || (!p.ends_with(".vst3") && exists(p + "/manifest.ttl")))
        return BundleKind::lv2;
    return BundleKind::vst3;
}

// If one of the open steps throws, this object's destructor does not run; only members already
// built are destroyed. Each step must therefore undo by hand what the destructor would otherwise
// have done.
LoadedBundle::LoadedBundle(const std::string& path, const std::string& pluginId)
    : path_(withoutTrailingSlashes(path))
    , kind_(bundleKindOf(path))
    , pluginId_(pluginId)
{
    if (!exists(path_))
        throw ToolError("no bundle at " + path_);
    // Refused before anything is loaded, since pluginId_ must stay empty for VST 3.
    if (kind_ == BundleKind::vst3 && !pluginId.empty())
        throw UsageError("--plugin " + pluginId +
                         ": a VST 3 bundle holds one plug-in; --plugin picks one in a "
                         "CLAP module or an LV2 bundle");
    if (kind_ == BundleKind::clap)
        openClap();
    else if (kind_ == BundleKind::lv2)
        openLv2();
    else
        openVst3();
}

// Indices passed to `mono` are positions in `ids`. The test is called in order and stops at the
// first success, which matters for CLAP, where each call creates an instance. With A stereo, B
// mono and C mono, B is picked and C is never tried.
void LoadedBundle::pick(const std::vector<std::string>& ids, const std::string& wanted,
                        const std::function<bool(size_t)>& mono)
{
    if (!wanted.empty()) {
        // pluginId_ already holds the wanted id from the constructor's initialiser, so nothing is
        // left to set.
        if (std::find(ids.begin(), ids.end(), wanted) != ids.end())
            return;
        std::string known;
        for (const std::string& id : ids)
            appendItem(known, id);
        throw UsageError("--plugin " + wanted + ": " + path_ + " holds no such plug-in; it holds " + known);
    }
    for (size_t i = 0; i < ids.size(); ++i)
        if (mono(i)) {
            pluginId_ = ids[i];
            return;
        }
    // Needs a non-empty list: openClap throws before this when no id was found, and the Lv2Bundle
    // constructor throws when it finds no plug-in.
    pluginId_ = ids.front();
}

void LoadedBundle::openVst3()
{
    if (!isFolder(path_))
        throw ToolError(path_ + " is not a bundle: a VST 3 bundle is a folder NAME.vst3 (or give a NAME.clap file or a "
                                "NAME.lv2 folder)");
    // A folder of some other kind: say so rather than name a module it never meant to hold.
    if (!path_.ends_with(".vst3") && !isFolder(path_ + "/Contents"))
        throw ToolError(path_ + " is not a plug-in bundle: it is neither a VST 3 bundle (NAME.vst3 with Contents/) "
                                "nor an LV2 one (with manifest.ttl)");
    const std::string file = host::moduleFileIn(path_);
    // Checked ahead of the load so that a missing module file is told apart from one that does not
    // load. The message cuts the bundle path and its slash off the front, leaving the path inside
    // the bundle.
    if (!exists(file))
        throw ToolError("broken bundle " + path_ + ": it has no module file " + file.substr(path_.size() + 1));
    std::string error;
    module_ = host::Module::open(path_, &error);
    if (!module_)
        throw ToolError("broken bundle " + path_ + ": " + withoutRepeatedName(error, file));
    if (!module_->entry())
        throw ToolError("broken bundle " + path_ + ": the module's entry function failed");
    factory_ = module_->factory();
    // The entry function has succeeded by now, so it must be paired with exit here: the destructor
    // will not run after this throw.
    if (!factory_) {
        module_->exit();
        throw ToolError("broken bundle " + path_ + ": GetPluginFactory returned no factory");
    }
    // Set last, once module and factory are both good; the destructor calls exit only when it is
    // true.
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
    std::vector<std::string> ids;
    // Descriptors that are null or have no id are left out, so a position in `ids` can differ from
    // the factory's own index. The probe below therefore goes by ids[i] and not by i.
    for (uint32_t i = 0; i < clapFactory_->get_plugin_count(clapFactory_); ++i) {
        const clap_plugin_descriptor* d = clapFactory_->get_plugin_descriptor(clapFactory_, i);
        if (d && d->id)
            ids.push_back(d->id);
    }
    if (ids.empty())
        throw ToolError("broken CLAP module " + path_ + ": its factory describes no plug-in");
    // Runs only when no plug-in was asked for. `host` is declared before `probe` so that it
    // outlives the instance using it. The inner `error` is dropped: a plug-in that cannot be
    // created just counts as not mono.
    pick(ids, pluginId_, [&](size_t i) {
        claphost::HostRecord host;
        std::string error;
        const std::unique_ptr<claphost::Instance> probe =
            claphost::Instance::create(clapFactory_, host, ids[i].c_str(), &error);
        // Both directions must have exactly one port of one channel. A plug-in with a second input
        // port gives {1, 1} and does not match.
        return probe && probe->portChannels(true) == std::vector<uint32_t>{1} &&
               probe->portChannels(false) == std::vector<uint32_t>{1};
    });
}

void LoadedBundle::openLv2()
{
    if (!isFolder(path_))
        throw ToolError(path_ + " is not a bundle: an LV2 bundle is a folder NAME.lv2");
    if (!exists(path_ + "/manifest.ttl"))
        throw ToolError("broken LV2 bundle " + path_ + ": it has no manifest.ttl");
    lv2_ = std::make_unique<Lv2Bundle>(path_);
    // Filled in the order of plugins(), so the index given to the test below fits both lists.
    std::vector<std::string> uris;
    for (const LilvPlugin* p : lv2_->plugins())
        uris.push_back(nodeText(lilv_plugin_get_uri(p)));
    // These nodes belong to the bundle, which frees them; they must not be freed here.
    const LilvNode* audio = lv2_->uri(LILV_URI_AUDIO_PORT);
    const LilvNode* input = lv2_->uri(LILV_URI_INPUT_PORT);
    const LilvNode* output = lv2_->uri(LILV_URI_OUTPUT_PORT);
    pick(uris, pluginId_, [&](size_t i) {
        const LilvPlugin* p = lv2_->plugins()[i];
        // The null ends the list of classes, and a port counts only if it is in all of them. Two
        // audio inputs, such as a main one and a side chain, make the plug-in not mono.
        return lilv_plugin_get_num_ports_of_class(p, audio, input, nullptr) == 1 &&
               lilv_plugin_get_num_ports_of_class(p, audio, output, nullptr) == 1;
    });
    // pick has left a URI from this bundle in pluginId_, so the lookup finds a plug-in.
    lv2File_ = lv2_->binaryOf(lv2_->plugin(pluginId_));
}

LoadedBundle::~LoadedBundle()
{
    // The factory's code lives in the module, so it is released before exit is called, and both
    // happen before module_ is destroyed with the other members.
    if (factory_)
        factory_->lpVtbl->release(factory_);
    if (entered_)
        module_->exit();
}  // (the CLAP module deinits itself)

IPluginFactory3* LoadedBundle::factory() const
{
    // openVst3 throws rather than leave factory_ null, so a null here means one of the other two
    // formats.
    if (!factory_)
        throw ToolError(path_ + (lv2_ ? " is an LV2 bundle" : " is a CLAP module") + ": it has no VST 3 factory");
    return factory_;
}

const std::string& LoadedBundle::moduleFile() const
{
    // A CLAP module is a single file, so there the bundle's path is the module file itself.
    return module_ ? module_->path() : lv2_ ? lv2File_ : path_;
}

std::string LoadedBundle::name() const
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which takes the whole
    // path. "/x/Eq.vst3" gives "Eq".
    std::string name = path_.substr(path_.find_last_of('/') + 1);
    // The size comparison keeps a name that is nothing but an extension from becoming empty.
    for (const std::string extension : {".vst3", ".clap", ".lv2"})
        if (name.size() > extension.size() && name.ends_with(extension))
            name.resize(name.size() - extension.size());
    return name;
}

std::string LoadedBundle::pluginName() const
{
    if (lv2_) {
        // This name node is the caller's to free, so its text is copied out first.
        LilvNode* n = lilv_plugin_get_name(lv2_->plugin(pluginId_));
        const std::string text = n ? nodeText(n) : name();
        lilv_node_free(n);
        return text;
    }
    if (clapFactory_) {
        // The first descriptor stands in if no id matches, and the bundle's name if the chosen
        // descriptor is null or nameless.
        const clap_plugin_descriptor* d = clapFactory_->get_plugin_descriptor(clapFactory_, 0);
        for (uint32_t i = 0; i < clapFactory_->get_plugin_count(clapFactory_); ++i) {
            const clap_plugin_descriptor* c = clapFactory_->get_plugin_descriptor(clapFactory_, i);
            if (c && c->id && c->id == pluginId_)
                d = c;
        }
        return d && d->name ? d->name : name();
    }
    const moduleinfo::ModuleDescription module = factoryDescription(factory_, name());
    return module.classes.empty() ? name() : module.classes.front().name;
}

// An ordered_json keeps keys in the order they are added, so the order of the statements is the
// order in the output. In each format with a choice of plug-ins, "plugin" names the one picked.
nlohmann::ordered_json LoadedBundle::describeModule() const
{
    using Json = nlohmann::ordered_json;
    Json json;
    if (lv2_) {
        json = lv2_->describe();
        json["plugin"] = pluginId_;
        return json;
    }
    if (clapFactory_) {
        const clap_version& v = clapModule_->entry()->clap_version;
        json["clapVersion"] =
            std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
        json["plugins"] = Json::array();
        for (uint32_t i = 0; i < clapFactory_->get_plugin_count(clapFactory_); ++i) {
            const clap_plugin_descriptor* d = clapFactory_->get_plugin_descriptor(clapFactory_, i);
            if (!d)
                continue;
            // The descriptor's strings may be null, and building a std::string from a null pointer
            // is undefined, so null is turned into "".
            auto text = [](const char* s) { return std::string(s ? s : ""); };
            Json features = Json::array();
            // The list ends with a null pointer and may itself be null; both cases stop the loop.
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
        json["plugin"] = pluginId_;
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

// An Lv2Session keeps a reference to the bundle held by lv2_, and a ClapSession is built on this
// module's factory. Each call makes a new, independent session that the caller owns.
std::unique_ptr<PluginSession> LoadedBundle::createInstance() const
{
    if (lv2_)
        return std::make_unique<Lv2Session>(*lv2_, lv2_->plugin(pluginId_));
    if (clapFactory_)
        return std::make_unique<ClapSession>(clapFactory_, pluginId_, path_);
    std::string error;
    std::unique_ptr<host::PluginInstance> instance = host::PluginInstance::create(factory_, &error);
    if (!instance)
        throw ToolError("the plug-in in " + path_ + " does not start: " + error);
    return std::make_unique<Vst3Session>(std::move(instance));
}

}  // namespace shelvix_host
