// Input/output failures of the file system: the errno, a readable message and the path concerned.
#include "platform/IoError.h"

#include <utility>

namespace Orvane::Platform {

IoError::IoError(std::error_code code, const std::string& message, std::string path)
    : std::runtime_error(message), code_(code), path_(std::move(path))
{
}

IoError IoError::FromErrno(int errnoValue, const std::string& operation, const std::string& path)
{
    const std::error_code code(errnoValue, std::generic_category());
    return IoError(code, operation + ": " + code.message() + ": " + path, path);
}

}
