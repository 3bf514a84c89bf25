// `demo`: README's first command. Generates a sine sweep (on as many
// channels as the plug-in has to begin with), renders it through the
// plug-in and measures the response from the impulse response, with the
// files in one folder (shelvix-demo/ in the current folder).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/plugin/loaded_bundle.h"
#include "tools/shelvix-host/values/parameters.h"
#include "tools/shelvix-host/response/png_export.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// The demo's settings with the user's in place of the ones they name.
std::vector<std::string> demoSettings(const std::vector<std::string>& given)
{
    std::vector<std::string> settings;
    for (const char* demo : {"Cutoff=500", "Gain=6"}) {
        const std::string name = splitAssignment(demo, "--set").first;
        const bool replaced = std::any_of(given.begin(), given.end(), [&](const std::string& g) {
            return sameIgnoringCase(splitAssignment(g, "--set").first, name);
        });
        if (!replaced)
            settings.push_back(demo);
    }
    settings.insert(settings.end(), given.begin(), given.end());
    return settings;
}

void makeFolder(const std::string& folder)
{
    struct stat status { };
    if (stat(folder.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            throw ToolError("cannot write into " + folder + ": it is not a folder");
        return;
    }
    if (mkdir(folder.c_str(), 0777) != 0)
        throw ToolError("cannot make the folder " + folder + ": " + std::strerror(errno));
}

}  // namespace

int runDemo(const DemoOptions& options)
{
    const std::string& folder = options.folder;
    const std::vector<std::string> settings = demoSettings(options.settings);
    int channels = 1;  // the plug-in's own: a stereo edition gets a stereo sweep
    {                  // the bundle and the settings checked before anything is written
        const LoadedBundle bundle(options.bundle, options.plugin);
        const std::unique_ptr<PluginSession> instance = bundle.createInstance();
        ParameterSet(*instance).parseAssignments(settings, "--set");
        channels = std::max(1, instance->channels());
    }
    makeFolder(folder);

    GenerateOptions generate;
    generate.kind = "sweep";
    generate.output = folder + "/sweep.wav";
    generate.rate = 48000;
    generate.channels = channels;
    runGenerate(generate);

    RenderOptions render;
    render.bundle = options.bundle;
    render.plugin = options.plugin;
    render.input = generate.output;
    render.output = folder + "/shelved.wav";
    render.settings = settings;
    runRender(render);

    ResponseOptions response;
    response.bundle = options.bundle;
    response.plugin = options.plugin;
    response.settings = settings;
    response.rate = generate.rate;
    response.output = folder + "/response.svg";
    response.csv = true;
    response.png = canConvertSvgToPng();
    runResponse(response);
    if (!response.png)
        std::printf("(no PNG: rsvg-convert, from the Debian package librsvg2-bin, is not installed)\n");
    return 0;
}

}  // namespace shelvix_host
