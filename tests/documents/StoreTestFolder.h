// A fresh folder inside the private runtime folder for one test of the value files and stores,
// removed with everything in it; with the small file helpers those tests share.
#pragma once

#include "documents/Paths.h"
#include "core/GuidText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

class StoreTestFolder {
public:
    StoreTestFolder() : path_(Tamsel::Paths::At("runtime/store-tests/" + Orvane::Core::GuidText::NewCompact()))
    {
        std::filesystem::create_directories(path_);
    }
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;
    // Also removes the folders above up to the data root when nothing else is left in them:
    // other tests expect no data root until they make one.
    ~StoreTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        for (const char* above : {"runtime/store-tests", "runtime", ""}) {
            std::filesystem::remove(Tamsel::Paths::At(above), ignored);
        }
    }

    const std::string& Path() const { return path_; }
    std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }

    std::string Write(std::string_view name, std::string_view content) const
    {
        const std::string file = Path(name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        return file;
    }

    std::string Folder(std::string_view name) const
    {
        const std::string folder = Path(name);
        std::filesystem::create_directories(folder);
        return folder;
    }

    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

    // The inode of the file: an atomic replacement gives the name a new one.
    static ino_t Inode(const std::string& file)
    {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // Names in the folder that begin with the prefix, sorted.
    std::vector<std::string> NamesStartingWith(std::string_view prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Whether the text is exactly 32 lower-case hexadecimal digits.
    static bool IsCompactGuid(std::string_view text)
    {
        return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    }

private:
    std::string path_;
};
