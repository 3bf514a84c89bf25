/*
 * Reads the file whole, then cuts it into lines and returns those that hold an argument, without
 * parsing them. Each is paired with its option, path and line number, so that a later parsing
 * error can say where it came from.
 */
#include "tools/shelvix-host/values/automation_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/number_text.h"

namespace shelvix_host {

std::vector<AutomationText> readAutomationFile(const std::string& path)
{
    // The pointer closes the file on every way out, including the throws below.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        throw ToolError("cannot read " + path + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.append(buffer, n);
    if (std::ferror(file.get()))
        throw ToolError("cannot read " + path + ": " + std::strerror(errno));

    std::vector<AutomationText> texts;
    size_t start = 0;
    for (int line = 1; start < bytes.size(); ++line) {
        // A last line without a newline makes find return npos, which min cuts to the size; start
        // then passes the end and the loop stops.
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string text = trimmed(bytes.substr(start, end - start));
        start = end + 1;
        if (text.empty() || text.front() == '#')
            continue;
        // Skipped lines are counted too, so the number matches the one an editor shows.
        texts.push_back({text, "--automate-file " + path + " line " + std::to_string(line) + ","});
    }
    return texts;
}

}  // namespace shelvix_host
