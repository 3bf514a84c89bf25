// An output that appears only when it is complete. A file, new or replaced,
// is written into an unnamed temporary file in its folder (O_TMPFILE; a
// hidden ".NAME.partial-XXXXXX" where the filesystem has none) that commit()
// links into place, with the owner and mode of the file it replaces; a kill
// leaves nothing behind (a named one stays behind a SIGKILL). Where that
// owner cannot be given back, or the folder is closed to the user but the
// file is not, the new contents are copied into the old file when complete,
// under a lock, into room reserved first, with the interrupting signals held
// off: the old file is kept whole when that fails before the copy starts.
// A symlink is followed: the file it points to is replaced and the link
// stays. A device, FIFO or socket, and standard output for "-" where a
// command takes it, is written straight into: there is no file to replace,
// and its errors are reported as they happen.
// Without a commit (an error, an exception, Ctrl-C) the temporary file goes,
// and whatever was at the destination stays as it was.
#pragma once

#include <string>

#include "tools/shelvix-host/audio_io/interrupt_cleanup.h"
#include "tools/shelvix-host/audio_io/output_destination.h"

namespace shelvix_host {

class PendingFile {
public:
    // Opens the temporary file, or the destination itself when it is written
    // straight into (a FIFO waits for its reader here); throws ToolError when
    // the destination cannot or may not be written.
    explicit PendingFile(const std::string& destination, bool dashIsStandardOutput = false);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& destination() const { return destination_; }  // as the user named it
    bool isStandardOutput() const { return kind_ == OutputDestination::Kind::StandardOutput; }
    // Written into what standard output is (also as /dev/stdout): reports go elsewhere.
    bool sharesStandardOutput() const { return sharesStandardOutput_; }
    // Written straight into: what is written cannot be taken back.
    bool isDirect() const { return kind_ == OutputDestination::Kind::Direct || isStandardOutput(); }
    bool seekable() const { return seekable_; }
    int fd() const { return fd_; }  // open for writing until commit
    // A name through which another program reads or writes the file being made.
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Appends bytes (for text outputs); throws ToolError.
    void write(const std::string& bytes);
    // Puts the file in place and closes it; throws ToolError.
    void commit();

private:
    void openTemporary(const OutputDestination& where);
    bool createTemporaryIn(const std::string& folder);  // false with errno set
    void keepOwnerAndMode(const struct stat& existing);
    void linkIntoPlace();
    void copyIntoPlace();
    // Throws "cannot write OUT: <error><outcome>".
    [[noreturn]] void fail(int error, const std::string& outcome = "") const;
    bool replaces() const { return kind_ == OutputDestination::Kind::ExistingFile; }

    std::string destination_;
    std::string path_;           // the file to make or replace, through the links
    std::string named_;          // the hidden temporary file, when it has a name
    std::string temporaryPath_;  // named_, or the unnamed one's /proc/self/fd entry
    OutputDestination::Kind kind_ = OutputDestination::Kind::NewFile;
    int fd_ = -1;
    int slot_ = -1;  // in the table the signal handler cleans up
    bool seekable_ = true;
    bool copyIntoPlace_ = false;  // the owner can only be kept by writing into the file
    bool sharesStandardOutput_ = false;
    bool committed_ = false;
};

}  // namespace shelvix_host
