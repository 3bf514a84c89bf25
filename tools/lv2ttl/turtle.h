// The two Turtle files of the LV2 bundle, written from the parameter rows,
// the identity and the LV2 plug-in data.
#pragma once

#include <string>

#include "lv2/plugin_data.h"

namespace lv2ttl {

// manifest.ttl: each plug-in's URI, the binary they share (a file name in the
// bundle) and each one's data file.
std::string manifestTurtle(const std::string& binaryFileName);

// A plug-in's data file: class, name, vendor, version, features, ports and
// (stereo) port groups.
// Throws std::runtime_error for a row it cannot describe (a unit LV2 has no
// term for, a title that gives no port symbol).
std::string pluginTurtle(const Lv2Plugin& plugin);

// A number as a Turtle decimal that reads back as the same double.
std::string turtleDecimal(double value);

// A port symbol from a title: lower case, letters, digits and '_' only.
std::string portSymbol(const char* title);

}  // namespace lv2ttl
