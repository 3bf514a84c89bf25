// Loads a .clap file as a host does: opens it with the platform's loader,
// finds the exported clap_entry and checks its version, and calls the
// entry's init and deinit in balanced pairs.
#pragma once

#include <memory>
#include <string>

#include "clap/abi/entry.h"
#include "clap/abi/factory.h"

namespace claphost {

class Module {
public:
    // Opens the file; on failure returns null and says why in *error. Does not init.
    static std::unique_ptr<Module> open(const std::string& path, std::string* error);
    ~Module();  // deinits as often as init succeeded, then closes the library

    // The entry's init with the file's path; counted for the destructor.
    bool init();
    // One deinit for one successful init (nothing when none is left).
    void deinit();
    // The plug-in factory, or null.
    const clap_plugin_factory* factory() const;

    const clap_plugin_entry* entry() const { return entry_; }
    const std::string& path() const { return path_; }

private:
    Module() = default;
    void* handle_ = nullptr;
    const clap_plugin_entry* entry_ = nullptr;
    std::string path_;
    int inits_ = 0;
};

}  // namespace claphost
