// The classes of dropped files by extension, lower-cased by ASCII rules alone so that no culture
// (the Turkish dotless i, for one) changes the answer.
#include "appcore/host/FileDrops.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace Tamsel::FileDrops {

namespace {

// From the last dot of the file name; empty when the name has none.
std::string Extension(std::string_view path)
{
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    std::string extension(dot == std::string_view::npos ? std::string_view {} : name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension;
}

bool OneOf(std::string_view path, std::initializer_list<std::string_view> extensions)
{
    const std::string extension = Extension(path);
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

}

bool Picture(std::string_view path)
{
    return OneOf(path, {".png", ".jpg", ".jpeg", ".pdf"});
}

bool OldTable(std::string_view path)
{
    return OneOf(path, {".xls", ".ods"});
}

}
