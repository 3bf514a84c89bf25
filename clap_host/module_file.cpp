/*
 * Turns a path into a loaded module whose entry has passed its checks, and keeps it loaded for as
 * long as the Module lives. The order is open, then init, then factory; the pointers obtained from
 * the entry belong to the library and end with it. A counter of successful inits lets the
 * destructor make up the missing deinits before it unloads the code they run in.
 */
#include "clap_host/module_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace claphost {

namespace {

void* openLibrary(const std::string& path, std::string* error)
{
#if defined(_WIN32)
    void* handle = LoadLibraryA(path.c_str());
    if (!handle)
        *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
#else
    // RTLD_NOW resolves functions at load, so a missing one fails here and not in a later call.
    // RTLD_LOCAL keeps the module's symbols from being used by libraries loaded afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        *error = "cannot load " + path + ": " + (why ? why : "unknown error");
    }
#endif
    return handle;
}

void closeLibrary(void* handle)
{
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

void* findSymbol(void* handle, const char* name)
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

}  // namespace

std::unique_ptr<Module> Module::open(const std::string& path, std::string* error)
{
    // Owned from the start, so each early return below runs the destructor, which closes a library
    // that did open and makes no deinit, as inits_ is still 0.
    std::unique_ptr<Module> module(new Module);
    module->path_ = path;
    module->handle_ = openLibrary(path, error);
    if (!module->handle_)
        return nullptr;
    module->entry_ = static_cast<const clap_plugin_entry*>(findSymbol(module->handle_, "clap_entry"));
    if (!module->entry_) {
        *error = path + " exports no clap_entry: not a CLAP module";
        return nullptr;
    }
    // The version comes before the function pointers, as it tells whether the rest of the entry
    // has the expected layout.
    const clap_version& v = module->entry_->clap_version;
    if (!clapVersionIsCompatible(v)) {
        *error = path + " is built for CLAP " + std::to_string(v.major) + "." + std::to_string(v.minor) +
                 ", a development version no host loads";
        return nullptr;
    }
    if (!module->entry_->init || !module->entry_->deinit || !module->entry_->get_factory) {
        *error = path + ": clap_entry lacks init, deinit or get_factory";
        return nullptr;
    }
    return module;
}

Module::~Module()
{
    while (inits_ > 0)
        deinit();
    if (handle_)
        closeLibrary(handle_);
}

bool Module::init()
{
    // A failed init is not counted, so it gets no deinit.
    if (!entry_->init(path_.c_str()))
        return false;
    ++inits_;
    return true;
}

void Module::deinit()
{
    if (inits_ == 0)
        return;
    --inits_;
    entry_->deinit();
}

const clap_plugin_factory* Module::factory() const
{
    return static_cast<const clap_plugin_factory*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

}  // namespace claphost
