// Automation points from a file, for lists longer than a command line holds:
// --automate arguments (NAME=TIME:VALUE,...), one per line; blank lines and
// lines starting with # are skipped.
#pragma once

#include <string>
#include <vector>

#include "tools/shelvix-host/values/automation.h"

namespace shelvix_host {

// The file's arguments, each with its line for messages; throws ToolError
// when the file cannot be read.
std::vector<AutomationText> readAutomationFile(const std::string& path);

}  // namespace shelvix_host
