// Loads a VST 3 bundle (.vst3) as a host does: finds the module file inside it, opens
// it with the platform's loader and resolves the exports.
#pragma once

#include <memory>
#include <string>

#include "vst3/abi/factory.h"

namespace host {

// The module file inside a bundle for this platform and architecture.
std::string moduleFileIn(const std::string& bundlePath);

class Module {
public:
    // Opens the bundle's module; on failure returns null and says why in *error.
    static std::unique_ptr<Module> open(const std::string& bundlePath, std::string* error);
    ~Module();  // closes the library; call exit() first if entry() succeeded

    // Linux ModuleEntry / macOS bundleEntry; on Windows the loader already ran DllMain.
    bool entry();
    bool exit();
    IPluginFactory3* factory() const { return getFactory_(); }
    // The exported text parser, where the platform exports it (null on Windows).
    using TCharToDFunction = void (*)(const TChar*, double*);
    TCharToDFunction tcharToD() const { return tcharToD_; }
    void* symbol(const char* name) const;
    const std::string& path() const { return path_; }

private:
    Module() = default;
    void* handle_ = nullptr;
    std::string path_;
    IPluginFactory3* (*getFactory_)() = nullptr;
    bool (*entry_)(void*) = nullptr;
    bool (*exit_)() = nullptr;
    TCharToDFunction tcharToD_ = nullptr;
};

// The module of a bundle, opened and entered on first use for the whole
// program and exited when it ends; null, with the reason in *error, where it
// cannot be opened or its entry refuses.
Module* enteredModule(const std::string& bundlePath, std::string* error);

}  // namespace host
