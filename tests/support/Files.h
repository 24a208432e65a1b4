// Reading whole files in tests and benchmarks.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// The file's bytes; throws std::runtime_error when it cannot be opened.
std::string ReadFile(const std::string& path);
std::vector<unsigned char> ReadBytes(const std::string& path);
// The file's bytes, or "" when it cannot be opened (for diagnostics and for files a test expects gone).
std::string ReadFileOrEmpty(const std::string& path);
// The file's lines without their line feeds; none when it cannot be opened.
std::vector<std::string> ReadLines(const std::string& path);

}
