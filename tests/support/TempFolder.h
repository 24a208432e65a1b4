// A fresh folder for one test, under its real (link-free) path, removed with everything in it.
#pragma once

#include "support/Files.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TempFolder {
public:
    // A new folder under the system's temporary folder.
    TempFolder();
    // The folder at `path`, made with the folders above it; on removal, each of `above` goes too,
    // in order, when nothing else is left in it.
    TempFolder(const std::string& path, std::vector<std::string> above);
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }
    std::string Path(std::string_view relative) const { return path_ + "/" + std::string(relative); }

    // Writes the file (its folders made as needed) and returns its path.
    std::string Write(std::string_view relative, std::string_view content) const;
    std::string Folder(std::string_view relative) const;
    // A symbolic link at `relative` holding `target` as written.
    std::string Link(std::string_view relative, const std::string& target) const;

    // The names of the entries in the folder, sorted, without the lock files (".lock") that the
    // writers of value files leave beside them, which are no one's data.
    std::vector<std::string> NamesWithoutLocks() const;

    // The file's bytes, "" when there is none.
    static std::string Read(const std::string& file) { return TestSupport::ReadFileOrEmpty(file); }

private:
    std::string path_;
    std::vector<std::string> above_;
};
