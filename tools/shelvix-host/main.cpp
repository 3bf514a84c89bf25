// shelvix-host: an offline VST 3 host for the Shelvix bundle. Every failure
// ends in one line on standard error and a non-zero exit code: 2 for a wrong
// command line, 1 for everything else.
#include <cstdio>
#include <malloc.h>
#include <string>

#include "tools/shelvix-host/commands/commands.h"
#include "tools/shelvix-host/audio_io/pending_file.h"
#include "tools/shelvix-host/tool_error.h"

namespace {

int fail(const char* message, int code)
{
    std::fprintf(stderr, "shelvix-host: error: %s\n", shelvix_host::printableLine(message).c_str());
    return code;
}

struct Dispatch {
    int operator()(const shelvix_host::InfoOptions& o) const { return shelvix_host::runInfo(o); }
    int operator()(const shelvix_host::RenderOptions& o) const { return shelvix_host::runRender(o); }
    int operator()(const shelvix_host::ResponseOptions& o) const { return shelvix_host::runResponse(o); }
    int operator()(const shelvix_host::ModuleInfoOptions& o) const { return shelvix_host::runModuleInfo(o); }
    int operator()(const shelvix_host::GenerateOptions& o) const { return shelvix_host::runGenerate(o); }
    int operator()(const shelvix_host::DemoOptions& o) const { return shelvix_host::runDemo(o); }
};

}  // namespace

int main(int argc, char** argv)
{
    // Buffers of a megabyte and more go back to the system when freed, also
    // after the first has (glibc would raise the threshold and keep them in
    // the heap, where a vector growing among small strings leaves them).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    shelvix_host::installInterruptHandlers();
    try {
        const std::optional<shelvix_host::Command> command = shelvix_host::parseCommandLine(argc, argv);
        return command ? std::visit(Dispatch{}, *command) : 0;
    } catch (const shelvix_host::UsageError& e) {
        return fail(e.what(), 2);
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    }
}
