// `moduleinfo`: the module's moduleinfo.json, from the loaded factory.
#include <cstdio>

#include "tools/moduleinfo/moduleinfo_json.h"
#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/plugin/factory_description.h"
#include "tools/shelvix-host/plugin/loaded_bundle.h"
#include "tools/shelvix-host/audio_io/pending_file.h"

namespace shelvix_host {

int runModuleInfo(const ModuleInfoOptions& options)
{
    const LoadedBundle bundle(options.bundle);
    const std::string json = moduleinfo::moduleInfoJson(factoryDescription(bundle.factory(), bundle.name()));
    // An empty output path means standard output, which gets the JSON byte for byte with no
    // newline added.
    if (options.output.empty()) {
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    // Begun once the JSON exists, so a bundle that fails to load throws before the output path is
    // touched.
    PendingFile file(options.output);
    file.write(json);
    file.commit();
    return 0;
}

}  // namespace shelvix_host
