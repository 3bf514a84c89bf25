// `demo`: README's first command. Generates a test signal, renders it
// through the plug-in and measures the response, with files in one folder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "tools/shelvix-host/commands.h"
#include "tools/shelvix-host/png_export.h"
#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// Puts the folder beside the bundle. Trailing slashes go first, so "/a/X.vst3/" gives "/a/demo"
// and not "/a/X.vst3/demo". A bundle named without a slash gives plain "demo", relative to the
// working directory.
std::string defaultFolder(std::string bundle)
{
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const size_t slash = bundle.find_last_of('/');
    return (slash == std::string::npos ? std::string() : bundle.substr(0, slash + 1)) + "demo";
}

// Accepts a folder that is already there, so a second run can reuse it. mkdir makes one level
// only, so a missing parent ends in the second ToolError.
void makeFolder(const std::string& folder)
{
    struct stat status {};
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
    const std::string folder = options.folder.empty() ? defaultFolder(options.bundle) : options.folder;
    // The defaults apply only when no setting was given; a single one from the user replaces both.
    const std::vector<std::string> settings =
        options.settings.empty() ? std::vector<std::string>{"Cutoff=500", "Gain=6"} : options.settings;
    makeFolder(folder);

    GenerateOptions generate;
    generate.kind = options.signal;
    generate.output = folder + "/" + options.signal + ".wav";
    generate.rate = 48000;
    runGenerate(generate);

    RenderOptions render;
    render.bundle = options.bundle;
    // The render reads the file runGenerate has just written, so that call has to come first.
    render.input = generate.output;
    render.output = folder + "/shelved.wav";
    render.settings = settings;
    runRender(render);

    ResponseOptions response;
    response.bundle = options.bundle;
    // The same settings and rate as the render, so the measured curve belongs to the sound in
    // shelved.wav.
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
