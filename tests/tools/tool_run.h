// Runs the built shelvix-host as a user would, and a scratch folder for the
// files a test makes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
    int exitCode = -1;  // -1: did not exit normally
    std::string out;
    std::string err;
};

// shelvix-host with these arguments (no shell involved).
ToolRun runTool(const std::vector<std::string>& arguments);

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
