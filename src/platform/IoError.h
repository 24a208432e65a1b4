// Input/output failures of the file system: the errno, a readable message and the path concerned.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace Orvane::Platform {

// The input/output error family: callers that catch IoError also catch the kinds derived from it.
// The message is exactly the text given (no errno text is appended), so derived kinds may carry user text.
class IoError : public std::runtime_error {
public:
    IoError(std::error_code code, const std::string& message, std::string path = {});

    // A failed system call: "<operation>: <strerror>: <path>".
    static IoError FromErrno(int errnoValue, const std::string& operation, const std::string& path);

    const std::error_code& Code() const noexcept { return code_; }
    const std::string& Path() const noexcept { return path_; }

private:
    std::error_code code_;
    std::string path_;
};

}
