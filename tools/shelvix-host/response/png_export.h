// PNG from SVG with rsvg-convert (Debian package librsvg2-bin), run directly
// with an argument vector: no shell sees the file names.
#pragma once

#include <string>

#include "tools/shelvix-host/audio_io/pending_file.h"

namespace shelvix_host {

// Whether rsvg-convert is on the PATH.
bool canConvertSvgToPng();

// Renders the finished SVG file into the pending PNG file; throws ToolError.
void convertSvgToPng(const std::string& svgPath, PendingFile& png);

}  // namespace shelvix_host
