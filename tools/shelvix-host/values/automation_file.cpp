/*
 * Feeds a file's lines one at a time to the lane builder, so only the current line's text is held
 * in memory. A bad line throws out of add, with the lines before it already added.
 */
#include "tools/shelvix-host/values/automation_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tools/shelvix-host/tool_error.h"
#include "tools/shelvix-host/values/number_text.h"

namespace shelvix_host {

void readAutomationFile(const std::string& path, AutomationLaneBuilder& lanes)
{
    // The file is closed on every way out, including a throw from add; a null pointer is not
    // passed to fclose.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        throw ToolError("cannot read " + path + ": " + std::strerror(errno));
    char* line = nullptr;
    size_t capacity = 0;
    // Holds a reference to the pointer, not a copy, because getline may move the buffer as it
    // grows.
    struct Freed {  // getline grows the line with malloc
        char*& line;
        ~Freed() { std::free(line); }
    } freed{line};
    for (int number = 1;; ++number) {
        errno = 0;
        const ssize_t length = getline(&line, &capacity, file.get());
        // A negative length means the end of the file or a failure, and the stream's error flag
        // marks a failed read.
        if (length < 0) {
            if (std::ferror(file.get()))
                throw ToolError("cannot read " + path + ": " + std::strerror(errno));
            return;
        }
        std::string_view bytes(line, static_cast<size_t>(length));
        if (number == 1 && bytes.starts_with("\xEF\xBB\xBF"))  // the byte order mark some editors write
            bytes.remove_prefix(3);
        if (bytes.ends_with('\n'))
            bytes.remove_suffix(1);
        // This view points into the line buffer and holds only until the next getline.
        const std::string_view text = trimmedView(bytes);
        if (text.empty() || text.front() == '#')
            continue;
        lanes.add(text, "--automate-file " + path + " line " + std::to_string(number) + ",");
    }
}

}  // namespace shelvix_host
