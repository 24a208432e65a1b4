// The private data root, the resolution of relative stored paths, real paths and link refusal.
#include "documents/paths/Paths.h"

#include "core/services/TamselError.h"
#include "platform/files/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/PathText.h"

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;

namespace {

constexpr std::string_view ProductFolder = "Ziver Quorin";
constexpr std::string_view ProgramRelativePrefix = "fixtures/";
constexpr int LinkDepthLimit = 32;

}

std::string Paths::CustomerRoot()
{
    return PathText::Join(Orvane::Platform::KnownFolders::ApplicationData(), ProductFolder);
}

std::string Paths::Root()
{
    // Computed once; a link made later on the kept path is still refused below.
    static const std::string root = RealPath(CustomerRoot(), 0);
    NoLinks(root);
    return root;
}

std::string Paths::At(std::string_view relative)
{
    if (relative.starts_with(ProgramRelativePrefix)) {
        return PathText::Join(Orvane::Platform::KnownFolders::Program(), relative);
    }
    return PathText::Join(Root(), relative);
}

std::string Paths::Checked(const std::string& path, std::initializer_list<std::string_view> allowedFolders)
{
    const std::string full = PathText::Absolute(path);
    for (const std::string_view folder : allowedFolders) {
        // Exact comparison: on a case-sensitive file system a differently cased folder is another
        // folder, and accepting it would let a path out of its area.
        if (full.starts_with(PathText::Join(PathText::Absolute(At(folder)), ""))) {
            NoLinks(full);
            return full;
        }
    }
    throw TamselError("PATH_OUTSIDE_STAGE", "");
}

std::string Paths::RealPath(const std::string& path, int depth)
{
    if (depth > LinkDepthLimit) {
        throw TamselError("SYMLINK_REFUSED", "");
    }
    const std::string full = PathText::Absolute(path);
    std::string result(1, PathText::Separator);
    std::string_view rest = std::string_view(full).substr(1);
    while (!rest.empty()) {
        const std::size_t end = rest.find(PathText::Separator);
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::string folder = result;
        result = PathText::Join(folder, part);
        const std::optional<std::string> target = FileSystem::LinkTarget(result);
        if (!target) {
            continue;
        }
        if (target->empty()) {
            throw TamselError("SYMLINK_REFUSED", "");
        }
        // A relative target counts from the folder holding the link; that folder is already real.
        result = RealPath(PathText::IsAbsolute(*target) ? *target : PathText::Join(folder, *target), depth + 1);
    }
    return result;
}

void Paths::NoLinks(const std::string& path)
{
    for (std::string entry = PathText::Absolute(path); !entry.empty(); entry = PathText::Parent(entry)) {
        if (FileSystem::Inspect(entry) == FileSystem::EntryKind::Link) {
            throw TamselError("SYMLINK_REFUSED", "");
        }
    }
}

bool Paths::SameDocumentPath(const std::optional<std::string>& a, const std::string& b)
{
    if (!a) {
        return false;
    }
    const std::string first = RealPath(*a, 0);
    const std::string second = RealPath(b, 0);
    if (first == second) {
        return true;
    }
    // Two names of one file, as hard links are: the same entry on the same device.
    try {
        const auto one = FileSystem::Status(first);
        const auto other = FileSystem::Status(second);
        return one.Kind == FileSystem::EntryKind::File && one.Device == other.Device
            && one.Inode == other.Inode;
    } catch (const Orvane::Platform::IoError&) {
        // A name that does not exist (yet) is no other name of an existing file.
        return false;
    }
}

}
