// Automation points from a file, for lists longer than a command line holds:
// --automate arguments (NAME=TIME:VALUE,...), one per line; blank lines and
// lines starting with # are skipped, and a UTF-8 byte order mark is allowed.
#pragma once

#include <string>

#include "tools/shelvix-host/values/automation.h"

namespace shelvix_host {

// The file's arguments into `lanes` line by line, each with its line for
// messages; throws ToolError when the file cannot be read.
void readAutomationFile(const std::string& path, AutomationLaneBuilder& lanes);

}  // namespace shelvix_host
