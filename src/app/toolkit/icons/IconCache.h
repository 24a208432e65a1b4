// Compiled icons of one icon folder, each compiled once and kept for the life of the cache.
#pragma once

#include "toolkit/icons/IconArtwork.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Tamsel {

class IconCache {
public:
    // `iconFolder` holds the theme folders ("light", "dark").
    explicit IconCache(std::filesystem::path iconFolder) : iconFolder_(std::move(iconFolder)) {}

    // The icon `name` (file name without ".svg") of the theme folder. A file that cannot be read or
    // does not compile, or a name that would leave the theme's folder, is remembered in the fault
    // log once and gives the empty artwork for the life of the cache: a window's painting never
    // throws for an icon. The reference stays valid as long as the cache.
    const IconArtwork& Get(std::string_view theme, std::string_view name);

private:
    std::filesystem::path iconFolder_;
    std::map<std::string, IconArtwork, std::less<>> compiled_;
};

}
