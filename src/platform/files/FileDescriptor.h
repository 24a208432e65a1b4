// Sole ownership of an open file descriptor: closed exactly once.
#pragma once

#include <string>

namespace Orvane::Platform {

class FileDescriptor {
public:
    FileDescriptor() = default;
    FileDescriptor(int fd, std::string path);
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // Closes without reporting: a failure that matters is reported by Close on the normal path.
    ~FileDescriptor();

    int Get() const noexcept { return fd_; }
    bool IsOpen() const noexcept { return fd_ >= 0; }
    const std::string& Path() const noexcept { return path_; }

    // Closes and reports a failure as IoError (a late write error of the file system shows here).
    void Close();

private:
    int fd_ = -1;
    std::string path_;
};

}
