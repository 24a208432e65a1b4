// A fresh folder for one test, removed with everything in it.
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

TempFolder::TempFolder()
{
    // mkdtemp writes the chosen characters over the six X in place, so the string must be writable
    // and afterwards holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "zq-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    // Resolves links in the temporary folder's own path, so paths built from path_ compare equal
    // to those a program reports after resolving them.
    path_ = std::filesystem::canonical(pattern).string();
}

// A folder that already exists is accepted, and the destructor removes it with whatever it held.
TempFolder::TempFolder(const std::string& path, std::vector<std::string> above)
    : path_(path), above_(std::move(above))
{
    std::filesystem::create_directories(path_);
}

// Uses the overloads that take an error code, so that a failed removal does not throw out of the
// destructor.
TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    // Removing a folder that is not empty fails and leaves it.
    for (const std::string& folder : above_) {
        // The order matters for nested folders: with {"/a/b", "/a"}, "/a" can go because "/a/b"
        // went first.
        std::filesystem::remove(folder, ignored);
    }
}

// Replaces a file that is already there. The stream is a temporary, closed at the end of its
// statement, so the content has been handed to the system before the path is returned.
std::string TempFolder::Write(std::string_view relative, std::string_view content) const
{
    const std::string file = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    return file;
}

std::string TempFolder::Folder(std::string_view relative) const
{
    const std::string folder = Path(relative);
    std::filesystem::create_directories(folder);
    return folder;
}

// The target need not exist, and a relative one is resolved from the link's own folder, not from
// the test's working folder. An entry already at the link's path makes this throw.
std::string TempFolder::Link(std::string_view relative, const std::string& target) const
{
    const std::string link = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(link).parent_path());
    std::filesystem::create_symlink(target, link);
    return link;
}

// Looks at the top level only, and sorts because directory iteration has no fixed order.
// "a.json.lock" is left out, but an entry named just ".lock" has no extension by the filesystem
// library's rules and is listed.
std::vector<std::string> TempFolder::NamesWithoutLocks() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        if (entry.path().extension() != ".lock") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}
