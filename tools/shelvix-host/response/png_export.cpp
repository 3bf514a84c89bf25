/*
 * Finds the converter and runs it as a child process whose error output comes back through a pipe,
 * so that the first line of its complaint can go into the exception. The parent starts the child,
 * reads the pipe to its end and only then collects the exit status. The picture itself is written
 * by the child to the pending file's temporary path; committing that file is left to the caller.
 */
#include "tools/shelvix-host/response/png_export.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tools/shelvix-host/tool_error.h"

extern char** environ;

namespace shelvix_host {
namespace {

std::string firstLine(const std::string& text)
{
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

bool canConvertSvgToPng()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The comparison includes the end of the string so that a trailing colon still yields its
    // empty last entry. An empty entry means the current folder, as in "/bin:", which searches
    // /bin and then ".".
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/rsvg-convert").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void convertSvgToPng(const std::string& svgPath, PendingFile& png)
{
    int errors[2];
    if (pipe(errors) != 0)
        throw ToolError(std::string("cannot run rsvg-convert: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child in the order added: the write end must become stderr before
    // its original descriptor is closed. Standard input comes from /dev/null, so the child cannot
    // wait for the terminal.
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errors[1]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // The argument vector needs writable char pointers, so each argument is a named string that
    // outlives the spawn call.
    std::string program = "rsvg-convert", format = "--format=png", output = "--output=" + png.temporaryPath();
    std::string input = svgPath.starts_with("-") ? "./" + svgPath : svgPath;  // never an option
    std::vector<char*> argv = {program.data(), format.data(), output.data(), input.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, which is why the message below uses `spawned`
    // and not errno.
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end, or the read loop would never see the end of the
    // pipe.
    close(errors[1]);
    if (spawned != 0) {
        close(errors[0]);
        throw ToolError("--png needs rsvg-convert (Debian package librsvg2-bin): " +
                        std::string(std::strerror(spawned)));
    }
    std::string message;
    char buffer[512];
    // The pipe is emptied before the wait: a child blocked on a full pipe could not exit, and both
    // processes would wait forever.
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        message.append(buffer, static_cast<size_t>(n));
    }
    close(errors[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // A child ended by a signal counts as failed, as does a nonzero exit status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw ToolError("rsvg-convert could not make " + png.destination() +
                        (message.empty() ? std::string() : ": " + firstLine(message)));
}

}  // namespace shelvix_host
