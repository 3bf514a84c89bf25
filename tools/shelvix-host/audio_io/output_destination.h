// Where an output goes, told apart before anything is written: a new file, a
// file to replace, something to write straight into (a device, a FIFO, a
// socket), or standard output. Symlinks are followed, so that the file at the
// end of the links is the one replaced and the links stay.
#pragma once

#include <string>
#include <sys/stat.h>

namespace shelvix_host {

struct OutputDestination {
    enum class Kind {
        NewFile,         // nothing there yet
        ExistingFile,    // a regular file, to be replaced
        Direct,          // a device, FIFO or socket: written into
        StandardOutput,  // "-"
    };
    Kind kind = Kind::NewFile;
    std::string path;          // the name through every symlink
    struct stat existing { };  // of an ExistingFile
};

// Throws ToolError for a folder, a loop of links, or an existing file the
// user may not write (which is refused, not replaced).
OutputDestination findDestination(const std::string& name, bool dashIsStandardOutput);

}  // namespace shelvix_host
