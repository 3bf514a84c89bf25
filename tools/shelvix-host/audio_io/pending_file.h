// An output file that appears only when it is complete: written beside its
// destination under a hidden temporary name and renamed over it by commit().
// Without a commit (an error, an exception, Ctrl-C) the temporary file is
// removed, and whatever was at the destination stays as it was.
#pragma once

#include <string>

namespace shelvix_host {

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the pending files and say
// which outputs were not written (or that nothing was), then end the program
// as the signal would. Signals the program was started ignoring stay ignored.
void installInterruptHandlers();

class PendingFile {
public:
    // Creates the temporary file; throws ToolError when the destination cannot be written.
    explicit PendingFile(const std::string& destination);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& destination() const { return destination_; }
    const std::string& temporaryPath() const { return temporary_; }
    int fd() const { return fd_; }  // open for writing until commit

    // Appends bytes (for text outputs); throws ToolError.
    void write(const std::string& bytes);
    // Closes the file and renames it to the destination; throws ToolError.
    void commit();

private:
    std::string destination_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1;  // in the table the signal handler cleans up
    bool committed_ = false;
};

}  // namespace shelvix_host
