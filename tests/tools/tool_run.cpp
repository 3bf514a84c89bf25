/*
 * Runs the command-line tool as a child process for the tests and hands back its exit code, its
 * ending signal and what it printed. The run functions all go through RunningTool: its constructor
 * spawns the child with output sent to files in a scratch folder, and wait() reaps it before
 * reading them. Scratch folders are made under a base chosen once and removed by their
 * destructors. To run as another user, a shared copy of tool and bundle is placed where that user
 * can reach it, and a launcher drops root's rights first.
 */
#include "tests/tools/tool_run.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/bundle.h"

extern char** environ;

namespace tooltest {
namespace {

const char* const kSetpriv = "/usr/bin/setpriv";

// Where scratch folders go: the temporary folder, unless root's tests (which
// run the tool as nobody in them) find it closed to other users, as a TMPDIR
// in root's home is; then the system's.
std::filesystem::path scratchBase()
{
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    if (geteuid() != 0)
        return temporary;
    std::error_code error;
    // Another user needs search permission on every folder up to the root: with TMPDIR=/root/tmp
    // and /root of mode 0700, the walk stops at /root and gives /tmp. The canonical path is walked
    // so that the real parents are checked, not those of a symlink.
    for (std::filesystem::path folder = std::filesystem::canonical(temporary, error); !error;
         folder = folder.parent_path()) {
        struct stat status { };
        if (stat(folder.c_str(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return "/tmp";
        // The root's parent is the root itself, so without this the loop would not end.
        if (folder == folder.root_path())
            break;
    }
    return error ? std::filesystem::path("/tmp") : temporary;
}

// A copy that lives as long as the test program, in a folder of mode 0755.
struct SharedCopyFolder {
    ScratchFolder folder;
    SharedCopy copy;
    SharedCopyFolder()
    {
        namespace fs = std::filesystem;
        const fs::path source = bundle();
        copy.tool = folder / "shelvix-host";
        copy.bundle = folder / source.filename().string();
        std::error_code error;
        fs::copy_file(SHELVIX_HOST_TOOL, copy.tool, error);
        // The second copy runs only if the first succeeded, as it would otherwise overwrite the
        // error.
        if (!error)
            fs::copy(source, copy.bundle, fs::copy_options::recursive, error);
        // mkdtemp makes the folder with mode 0700, which would shut nobody out of the copy.
        if (error || chmod(folder.path().c_str(), 0755) != 0)
            std::abort();
    }
};

}  // namespace

// The copy is made on the first call and removed at exit, so the reference stays valid throughout
// the tests.
const SharedCopy& sharedCopy()
{
    static const SharedCopyFolder shared;
    return shared.copy;
}

bool canRunAsNobody()
{
    return geteuid() == 0 && access(kSetpriv, X_OK) == 0;
}

// The tool's path is appended to this list, so env has to come last: it sets TMPDIR and then runs
// what follows. Clearing the groups keeps root's supplementary groups from granting access.
std::vector<std::string> asNobody()
{
    // With a temporary folder of its own: root's may be closed to others.
    return {kSetpriv,         "--reuid=65534", "--regid=65534",
            "--clear-groups", "/usr/bin/env",  "TMPDIR=" + scratchBase().string()};
}

ToolRun runToolAsNobody(const std::vector<std::string>& arguments, const std::string& folder)
{
    return RunningTool(arguments, folder, asNobody(), sharedCopy().tool).wait();
}

RunningTool::RunningTool(const std::vector<std::string>& arguments, const std::string& folder,
                         const std::vector<std::string>& launcher, const std::string& tool)
    : capture_(std::make_unique<ScratchFolder>())
{
    const std::string outPath = *capture_ / "stdout", errPath = *capture_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A tool that reads standard input meets its end at once instead of waiting on the test's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The launcher goes first, then the tool: after {"bash", "-c", script}, the tool becomes the
    // script's $0 and the arguments its "$@". Without a launcher the tool itself is argv.front().
    std::vector<std::string> argv = launcher;
    argv.push_back(tool);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Pointers are taken only once argv is complete, since adding a string could move the others.
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp looks up names without a slash, such as bash, in PATH, and returns an error
    // number instead of setting errno.
    if (posix_spawnp(&child, argv.front().c_str(), &actions, nullptr, pointers.data(), environ) != 0)
        startError_ = "cannot start " + argv.front();
    else
        pid_ = child;
    posix_spawn_file_actions_destroy(&actions);
}

// Waits for a child nobody waited for, so that it is reaped and its capture folder outlives it. It
// does not stop the child, so it blocks until that ends.
RunningTool::~RunningTool()
{
    if (pid_ > 0)
        wait();
}

ToolRun RunningTool::wait()
{
    ToolRun run;
    if (pid_ <= 0) {
        run.err = startError_;
        return run;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // Marks the child as reaped, so the destructor does not wait again on a number the system may
    // reuse.
    pid_ = -1;
    // A child ended by a signal has exit code -1 and the signal's number; one that exited has
    // signal 0.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = fileBytes(*capture_ / "stdout");
    run.err = fileBytes(*capture_ / "stderr");
    return run;
}

ToolRun runTool(const std::vector<std::string>& arguments, const std::string& folder)
{
    return RunningTool(arguments, folder).wait();
}

ToolRun runToolThrough(const std::vector<std::string>& launcher, const std::vector<std::string>& arguments,
                       const std::string& folder)
{
    return RunningTool(arguments, folder, launcher).wait();
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string bundle()
{
    return test::bundlePath();
}

ScratchFolder::ScratchFolder()
{
    static const std::filesystem::path base = scratchBase();
    std::string pattern = (base / "shelvix-host-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    if (!mkdtemp(pattern.data()))
        std::abort();
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // Errors are dropped because an exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tooltest
