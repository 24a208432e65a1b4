// The classes of dropped files by extension.
#include "appcore/host/desktop/FileDrops.h"

#include "platform/files/PathText.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace Tamsel::FileDrops {

namespace {

// Compares the whole lower-cased extension with each entry, so the lists must be written in lower
// case with the leading dot: "Scan.PDF" gives ".pdf", which matches, while an entry ".PDF" never
// could.
bool OneOf(std::string_view path, std::initializer_list<std::string_view> extensions)
{
    const std::string extension = Orvane::Platform::PathText::LowerExtension(path);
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
