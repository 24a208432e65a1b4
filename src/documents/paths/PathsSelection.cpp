// The rules a path chosen by the user passes before it is read or written.
#include "documents/paths/Paths.h"

#include "core/services/TamselError.h"
#include "platform/files/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/PathText.h"

#include <array>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;

namespace {

// The kernel's device and process views: files there are not documents.
constexpr std::array<std::string_view, 3> DeviceFolders = {"/dev", "/proc", "/sys"};
constexpr std::array<std::string_view, 2> WritableAreas = {"runtime/documents", "runtime/temp"};

[[noreturn]] void Refuse(const char* code)
{
    throw TamselError(code, "");
}

bool PlainPathText(std::string_view path)
{
    return PathText::IsAbsolute(path) && path.find('\0') == std::string_view::npos
        && path.find("://") == std::string_view::npos;
}

bool OnDevice(std::string_view realPath)
{
    for (const std::string_view folder : DeviceFolders) {
        if (PathText::IsInside(realPath, folder)) {
            return true;
        }
    }
    return false;
}

// Folders whose names mark a place nobody saves into: application bundles and the trash.
bool ProtectedPart(std::string_view realPath)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = realPath.find(PathText::Separator, start);
        const std::string_view part = realPath.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.ends_with(".app") || part == ".Trash") {
            return true;
        }
        if (end == std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
}

void CheckWritable(const std::string& realPath)
{
    const std::string root = Paths::Root();
    // Paths compare exactly: a differently cased folder is another folder on this file system.
    const bool insideRoot = realPath.starts_with(PathText::Join(root, ""));
    if (insideRoot) {
        bool inArea = false;
        for (const std::string_view area : WritableAreas) {
            inArea = inArea || realPath.starts_with(PathText::Join(Paths::At(area), ""));
        }
        if (!inArea) {
            Refuse("PROTECTED_ROOT");
        }
    }
    if (ProtectedPart(realPath)) {
        Refuse("PROTECTED_ROOT");
    }
    const std::string program = Orvane::Platform::KnownFolders::Program();
    const bool insideProgram = realPath == program || realPath.starts_with(PathText::Join(program, ""));
    if (insideProgram && !insideRoot) {
        Refuse("PROTECTED_ROOT");
    }
}

}

std::string Paths::ValidateSelected(const std::string& path, bool forWriting)
{
    if (!PlainPathText(path)) {
        Refuse("LOCAL_FILE_REQUIRED");
    }
    const std::string realPath = RealPath(path, 0);
    NoLinks(realPath);
    if (OnDevice(realPath)) {
        Refuse("LOCAL_FILE_REQUIRED");
    }
    const std::string folder = PathText::Parent(realPath);
    if (folder.empty() || !Orvane::Platform::FileSystem::FolderExists(folder)) {
        Refuse("DIRECTORY_MISSING");
    }
    if (forWriting) {
        CheckWritable(realPath);
    }
    return realPath;
}

Paths::Selection::Selection(const std::string& rawPath, bool writable)
    : path_(ValidateSelected(rawPath, writable)), writable_(writable)
{
}

bool Paths::Selection::Revalidate(bool forWriting) const
{
    if (forWriting && !writable_) {
        Refuse("FILE_CAPABILITY");
    }
    if (ValidateSelected(path_, forWriting) != path_) {
        Refuse("FILE_CAPABILITY");
    }
    return true;
}

}
