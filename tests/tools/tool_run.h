// Runs the built shelvix-host as a user would, and a scratch folder for the
// files a test makes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
    int exitCode = -1;  // -1: did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// shelvix-host with these arguments (no shell involved), in `folder` if given.
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& folder = "");

// The same started through `launcher` (a program and its arguments, e.g.
// setpriv dropping root), which runs shelvix-host with these arguments.
ToolRun runToolThrough(const std::vector<std::string>& launcher, const std::vector<std::string>& arguments,
                       const std::string& folder = "");

// The tool and the bundle copied into a folder every user may enter and read,
// for runs as another user: the build may lie in a folder that only its owner
// may enter (a checkout in root's home). One copy per test program, made at
// the first call and removed at exit.
struct SharedCopy {
    std::string tool, bundle;
};
const SharedCopy& sharedCopy();

// True when this process may run the tool as nobody (root, with setpriv).
bool canRunAsNobody();
// The launcher that runs a program as nobody (uid and gid 65534).
std::vector<std::string> asNobody();

// The shared copy of the tool run as nobody (uid and gid 65534, through
// setpriv); arguments name the bundle as sharedCopy().bundle.
ToolRun runToolAsNobody(const std::vector<std::string>& arguments, const std::string& folder = "");

class ScratchFolder;

// shelvix-host started and left running until wait().
class RunningTool {
public:
    RunningTool(const std::vector<std::string>& arguments, const std::string& folder = "",
                const std::vector<std::string>& launcher = {}, const std::string& tool = SHELVIX_HOST_TOOL);
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    int pid() const { return pid_; }
    ToolRun wait();

private:
    std::unique_ptr<ScratchFolder> capture_;
    int pid_ = -1;
    std::string startError_;
};

// The whole of a file, as bytes ("" when there is none).
std::string fileBytes(const std::string& path);

// The bundle under test.
std::string bundle();

// A fresh folder, removed with everything in it at the end of its scope.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, sorted (hidden ones included).
    std::vector<std::string> names() const { return namesIn(path_); }
    static std::vector<std::string> namesIn(const std::filesystem::path& folder);

private:
    std::filesystem::path path_;
};

}  // namespace tooltest
