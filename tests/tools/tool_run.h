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

class ScratchFolder;

// shelvix-host started and left running until wait().
class RunningTool {
public:
    RunningTool(const std::vector<std::string>& arguments, const std::string& folder = "",
                const std::vector<std::string>& launcher = {});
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
