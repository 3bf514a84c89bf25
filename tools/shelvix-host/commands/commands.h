// The subcommands; each returns the exit code and throws ToolError on failure.
#pragma once

#include "tools/shelvix-host/commands/command_line.h"

namespace shelvix_host {

int runInfo(const InfoOptions& options);
int runRender(const RenderOptions& options);
int runResponse(const ResponseOptions& options);
int runModuleInfo(const ModuleInfoOptions& options);
int runGenerate(const GenerateOptions& options);
int runDemo(const DemoOptions& options);

}  // namespace shelvix_host
