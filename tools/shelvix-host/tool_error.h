// The one kind of failure the tool reports: a message of one line for the
// user (printable whatever it quotes), and whether it was the command line that was wrong.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/shelvix-host/printable_text.h"

namespace shelvix_host {

struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message)
        : std::runtime_error(printableLine(message))
    {
    }
};

// Bad arguments (exit code 2 rather than 1).
struct UsageError : ToolError {
    explicit UsageError(const std::string& message)
        : ToolError(message)
    {
    }
};

}  // namespace shelvix_host
