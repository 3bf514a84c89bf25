#include "tools/shelvix-host/audio_io/output_destination.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "tools/shelvix-host/tool_error.h"

namespace shelvix_host {
namespace {

// The path the chain of symlinks at `name` ends at, whether or not anything
// is there yet (a dangling link names the file to make).
std::string followLinks(const std::string& name)
{
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status { };
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(4096, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size())
            throw ToolError("cannot write " + name + ": cannot read the link " + path);
        target.resize(static_cast<size_t>(length));
        path = target.starts_with('/') ? target : folderOf(path) + target;
    }
    throw ToolError("cannot write " + name + ": " + std::strerror(ELOOP));
}

}  // namespace

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

OutputDestination findDestination(const std::string& name, bool dashIsStandardOutput)
{
    OutputDestination destination;
    if (name.empty())
        throw UsageError("the output's file name is empty");
    if (name == "-" && dashIsStandardOutput) {
        destination.kind = OutputDestination::Kind::StandardOutput;
        return destination;
    }
    struct stat& status = destination.existing;
    // A device, FIFO or socket is opened by its own name, which also
    // covers links that are no paths, such as /dev/stdout to a pipe.
    if (stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        destination.kind = OutputDestination::Kind::Direct;
        destination.path = name;
        return destination;
    }
    destination.path = followLinks(name);
    if (stat(destination.path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw ToolError("cannot write " + name + ": " + std::strerror(errno));
        destination.kind = OutputDestination::Kind::NewFile;
    } else if (S_ISDIR(status.st_mode)) {
        throw ToolError("cannot write " + name + ": it is a directory");
    } else if (S_ISREG(status.st_mode)) {
        if (access(destination.path.c_str(), W_OK) != 0)
            throw ToolError("cannot write " + name + ": " + std::strerror(errno));
        destination.kind = OutputDestination::Kind::ExistingFile;
    } else {
        destination.kind = OutputDestination::Kind::Direct;  // it appeared since
    }
    return destination;
}

}  // namespace shelvix_host
