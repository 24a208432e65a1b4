// Reading whole files in tests and benchmarks.
#include "support/Files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace TestSupport {

// Reads a file whole, as bytes or as lines. The byte readers open in binary mode, so nothing is
// translated, and ReadBytes goes through ReadFile and throws as it does.
std::string ReadFileOrEmpty(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    // A last line without a line feed still counts: "a\nb" and "a\nb\n" both give two lines.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}
