// The stable code the start-up error window shows for a failure, and the advice that goes with it.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Tamsel::StartupCodes {

// A coded error's own code. A file error by its cause: DISK_FULL (no space or quota left),
// ACCESS_DENIED (no permission, a read-only file system), FILE_MISSING, SYMLINK_REFUSED (a link
// where none may be), otherwise IO_ERROR. Invalid data or malformed JSON: DAMAGED_FILE. Any other
// failure: UNEXPECTED; none: UNKNOWN. Codes, unlike type names, stay the same across builds, so
// support can tell the cause from the code alone.
std::string Of(const std::exception_ptr& failure);

// The sentence under the window's title: what the user can do about the cause the code names.
std::string Advice(std::string_view code);

}
