// A fresh folder inside the private runtime folder for one test of the value files and stores,
// removed with everything in it; with the small file helpers those tests share.
#pragma once

#include "support/TempFolder.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

class StoreTestFolder : public TempFolder {
public:
    // Also removes the folders above up to the data root when nothing else is left in them:
    // other tests expect no data root until they make one.
    StoreTestFolder()
        : TempFolder(Tamsel::Paths::At("runtime/store-tests/" + Orvane::Core::GuidText::NewCompact()),
            {Tamsel::Paths::At("runtime/store-tests"), Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")})
    {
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
        for (const auto& entry : std::filesystem::directory_iterator(Path())) {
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
};
