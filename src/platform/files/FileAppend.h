// Adding bytes at the end of a file that others may append to as well, such as a log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane::Platform::FileAppend {

// Writes the bytes at the file's end, creating the file when missing. O_APPEND moves to the end
// for every write, so lines of other appenders are never overwritten. A final link is refused
// (ELOOP); failures throw IoError. Returns the file's length right after the write, which a
// size-bounded log compares against its limit.
std::int64_t Append(const std::string& path, std::string_view bytes);

}
