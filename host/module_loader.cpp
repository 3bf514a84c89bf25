/*
 * Turns a bundle path into a loaded library with its exports resolved, in two layers. Module::open
 * builds the path, loads the library and looks up the symbols, but leaves calling entry and exit
 * to the holder. enteredModule adds that pairing: it keeps one entered module per path string in a
 * static map, which exits them as it is destroyed.
 */
#include "host/module_loader.h"

#include <map>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

std::string moduleFileIn(const std::string& bundlePath)
{
    std::string bundle = bundlePath;
    // With a trailing separator left on, the name taken after the last separator would be empty.
    while (bundle.size() > 1 && (bundle.back() == '/' || bundle.back() == '\\'))
        bundle.pop_back();
    std::string name = bundle.substr(bundle.find_last_of("/\\") + 1);
    // For "/p/Gain.vst3/" the name is "Gain.vst3" and the stem "Gain", so x86-64 Linux gets
    // "/p/Gain.vst3/Contents/x86_64-linux/Gain.so"; Windows keeps the extension in the file name.
    std::string stem = name.size() > 5 && name.ends_with(".vst3") ? name.substr(0, name.size() - 5) : name;
#if defined(_WIN32)
    return bundle + "\\Contents\\x86_64-win\\" + name;
#elif defined(__APPLE__)
    return bundle + "/Contents/MacOS/" + stem;
#elif defined(__aarch64__)
    return bundle + "/Contents/aarch64-linux/" + stem + ".so";
#else
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
#endif
}

std::unique_ptr<Module> Module::open(const std::string& bundlePath, std::string* error)
{
    // Owned from the start, so an early return below runs the destructor, which closes the library
    // if it was loaded.
    std::unique_ptr<Module> module(new Module);
    module->path_ = moduleFileIn(bundlePath);
#if defined(_WIN32)
    module->handle_ = LoadLibraryA(module->path_.c_str());
    if (!module->handle_) {
        *error = "cannot load " + module->path_ + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
#else
    // RTLD_NOW makes an unresolved symbol fail here instead of at some later call.
    module->handle_ = dlopen(module->path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->handle_) {
        const char* why = dlerror();
        *error = "cannot load " + module->path_ + ": " + (why ? why : "unknown error");
        return nullptr;
    }
#endif
    module->getFactory_ = reinterpret_cast<IPluginFactory3* (*)()>(module->symbol("GetPluginFactory"));
#if defined(__APPLE__)
    module->entry_ = reinterpret_cast<bool (*)(void*)>(module->symbol("bundleEntry"));
    module->exit_ = reinterpret_cast<bool (*)()>(module->symbol("bundleExit"));
#elif !defined(_WIN32)
    module->entry_ = reinterpret_cast<bool (*)(void*)>(module->symbol("ModuleEntry"));
    module->exit_ = reinterpret_cast<bool (*)()>(module->symbol("ModuleExit"));
#endif
    // Optional, unlike the factory: a null here does not fail the open.
    module->tcharToD_ = reinterpret_cast<TCharToDFunction>(module->symbol("TCharToD"));
    if (!module->getFactory_) {
        *error = module->path_ + " exports no GetPluginFactory: not a VST 3 module";
        return nullptr;
    }
#if !defined(_WIN32)
    if (!module->entry_ || !module->exit_) {
        *error = module->path_ + " lacks its module entry or exit";
        return nullptr;
    }
#endif
    return module;
}

Module::~Module()
{
#if defined(_WIN32)
    if (handle_)
        FreeLibrary(static_cast<HMODULE>(handle_));
#else
    if (handle_)
        dlclose(handle_);
#endif
}

void* Module::symbol(const char* name) const
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

bool Module::entry()
{
    return entry_ ? entry_(handle_) : true;
}

bool Module::exit()
{
    return exit_ ? exit_() : true;
}

namespace {

// Exits its module when the program ends.
struct EnteredModule {
    std::unique_ptr<Module> module;
    ~EnteredModule()
    {
        // The destructor body runs before the module member is destroyed, so the exit code is
        // called while the library is still loaded.
        if (module)
            module->exit();
    }
};

}  // namespace

Module* enteredModule(const std::string& bundlePath, std::string* error)
{
    static std::map<std::string, EnteredModule> modules;
    // A first lookup inserts an empty entry; it stays empty if opening or entry fails, so a later
    // call for the same path tries again.
    EnteredModule& entered = modules[bundlePath];
    if (!entered.module) {
        auto opened = Module::open(bundlePath, error);
        if (!opened)
            return nullptr;
        if (!opened->entry()) {
            *error = "ModuleEntry refused";
            return nullptr;
        }
        entered.module = std::move(opened);
    }
    return entered.module.get();
}

}  // namespace host
