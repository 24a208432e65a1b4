// Lexical handling of absolute file-system paths: no file system access, no link resolution.
#include "platform/files/PathText.h"

#include "platform/IoError.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unistd.h>

namespace Orvane::Platform::PathText {

namespace {

// Cuts and joins path strings at the separator; the one thing asked of the system is the current
// folder, needed when Absolute gets a relative path. Absolute brings a path to the plain form that
// Parent and IsInside count on, without trailing separators or dot parts, so paths from outside go
// through it first.
std::string CurrentFolder()
{
    // Given a null buffer, getcwd allocates one of the size it needs, which has to be released
    // with free.
    std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
    if (!folder) {
        throw IoError::FromErrno(errno, "getcwd", ".");
    }
    return folder.get();
}

}

bool IsAbsolute(std::string_view path)
{
    return !path.empty() && path.front() == Separator;
}

// Splits at separators and keeps a stack of parts: "/a//b/../c/" pushes a and b, drops b at "..",
// pushes c and gives "/a/c". An empty path gives the current folder.
std::string Absolute(std::string_view path)
{
    std::string full = IsAbsolute(path) ? std::string(path) : Join(CurrentFolder(), path);
    // The parts are views into `full`, which must stay unchanged until the result is built.
    std::vector<std::string_view> parts;
    std::string_view rest(full);
    while (!rest.empty()) {
        const std::size_t end = rest.find(Separator);
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string_view part : parts) {
        result += Separator;
        result += part;
    }
    return result.empty() ? std::string(1, Separator) : result;
}

std::string Parent(std::string_view path)
{
    const std::size_t last = path.find_last_of(Separator);
    // The root has no parent. Were it its own, a loop climbing until the path is empty, as
    // CreateMissingChain does, would have no end there.
    if (last == std::string_view::npos || path.size() == 1) {
        return {};
    }
    return last == 0 ? std::string(1, Separator) : std::string(path.substr(0, last));
}

std::string FileName(std::string_view path)
{
    const std::size_t last = path.find_last_of(Separator);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

// Only the last full stop counts: "a.tar.GZ" gives ".gz", and ".profile" is returned whole.
std::string LowerExtension(std::string_view path)
{
    const std::string name = FileName(path);
    const std::size_t dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

std::string Join(std::string_view folder, std::string_view name)
{
    std::string result(folder);
    // An empty folder gets a separator too, so joining it with "a" gives "/a".
    if (result.empty() || result.back() != Separator) {
        result += Separator;
    }
    result += name;
    return result;
}

bool IsInside(std::string_view path, std::string_view folder)
{
    // The root already ends in a separator, so the test below would look one character too far and
    // refuse "/a".
    if (folder == std::string_view(&Separator, 1)) {
        return IsAbsolute(path);
    }
    // The separator check keeps "/ab" from counting as inside "/a"; the sizes are compared first
    // so that the index stays in range.
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == Separator);
}

}
