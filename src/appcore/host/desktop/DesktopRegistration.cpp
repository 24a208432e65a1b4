// The per-user XDG registration of the document types, written only when it does not already
// point at this copy of the program.
#include "appcore/host/desktop/DesktopRegistration.h"

#include "appcore/host/desktop/DesktopEntries.h"
#include "appcore/host/desktop/MimeAppsList.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/PathText.h"
#include "platform/processes/ProgramRun.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>

namespace Tamsel::DesktopRegistration {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;

// Far more than any of these files holds; a larger one is not ours to read.
constexpr std::int64_t ReadLimit = 1024 * 1024;
// The tools take well under a second on a user's few files; one that hangs must not hold the window.
constexpr auto ToolTimeLimit = std::chrono::seconds(10);
constexpr std::string_view ThumbnailerName = "ziver-quorin-thumbnailer";

struct Target {
    std::string Path;
    std::string Text;
};

std::string Existing(const std::string& path)
{
    const auto failure = [&path](int errorNumber) {
        return [&path, errorNumber] { return std::make_exception_ptr(IoError::FromErrno(errorNumber, "read", path)); };
    };
    const std::optional<std::vector<unsigned char>> bytes =
        Paths::ReadBounded(path, ReadLimit, failure(EFBIG), failure(EFBIG), failure(EISDIR), true);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The icon files shipped in Resources/hicolor beside the program, each bound for the same place in
// the user's hicolor theme, where the desktop finds the icon by its name.
std::vector<Target> IconTargets(const std::string& folder, const std::string& dataHome)
{
    const std::string shipped = PathText::Join(PathText::Join(folder, "Resources"), "hicolor");
    const std::string theme = PathText::Join(dataHome, "icons/hicolor");
    std::vector<Target> targets;
    for (const std::string& file : DesktopEntries::IconFiles()) {
        std::string bytes = Existing(PathText::Join(shipped, file));
        if (!bytes.empty()) {
            targets.push_back({PathText::Join(theme, file), std::move(bytes)});
        }
    }
    return targets;
}

// What this copy would store; the icons and the thumbnailer entry only when they lie beside the program.
std::vector<Target> Targets(const Inputs& inputs)
{
    const std::string folder = PathText::Parent(inputs.Program);
    const std::string desktopFile =
        PathText::Join(PathText::Join(inputs.DataHome, "applications"), DesktopEntries::DesktopFileName);
    const std::string mimeApps = PathText::Join(inputs.ConfigHome, "mimeapps.list");
    // The icons come before the entry that names them.
    std::vector<Target> targets = IconTargets(folder, inputs.DataHome);
    const std::optional<std::string> icon
        = targets.empty() ? std::nullopt : std::optional<std::string>(DesktopEntries::IconName);
    targets.push_back({PathText::Join(inputs.DataHome, "mime/packages/ziver-quorin.xml"), DesktopEntries::MimePackage()});
    targets.push_back({desktopFile, DesktopEntries::ApplicationEntry(inputs.Program, icon)});
    targets.push_back({mimeApps,
        MimeAppsList::WithDefault(Existing(mimeApps), DesktopEntries::DocumentType, DesktopEntries::DesktopFileName)});
    const std::string thumbnailer = PathText::Join(folder, ThumbnailerName);
    if (FileSystem::Inspect(thumbnailer) == FileSystem::EntryKind::File) {
        targets.push_back({PathText::Join(inputs.DataHome, "thumbnailers/ziver-quorin.thumbnailer"),
            DesktopEntries::ThumbnailerEntry(thumbnailer)});
    }
    return targets;
}

void Write(const Target& target)
{
    const std::string folder = PathText::Parent(target.Path);
    if (FileSystem::Inspect(folder) == FileSystem::EntryKind::Missing) {
        Orvane::Platform::FolderCreation::CreateMissingChain(folder);
    }
    Paths::Atomic(target.Path, target.Text, static_cast<std::int32_t>(target.Text.size()));
}

void RunWhenPresent(const std::vector<std::string>& arguments)
{
    if (!Orvane::Platform::FindProgram(arguments.front())) {
        return;
    }
    Orvane::Platform::ProgramRequest request;
    request.Arguments = arguments;
    request.TimeLimit = ToolTimeLimit;
    Orvane::Platform::RunProgram(request);
}

}

Inputs ForThisProgram()
{
    namespace KnownFolders = Orvane::Platform::KnownFolders;
    return Inputs {KnownFolders::ProgramFile(), KnownFolders::ApplicationData(), KnownFolders::Configuration(),
        RunWhenPresent};
}

Outcome Register(const Inputs& inputs)
{
    if (inputs.Program.empty()) {
        return Outcome::Skipped;
    }
    try {
        bool wrote = false;
        for (const Target& target : Targets(inputs)) {
            if (Existing(target.Path) != target.Text) {
                Write(target);
                wrote = true;
            }
        }
        if (!wrote) {
            return Outcome::Current;
        }
        // Tells the desktop that the associations changed: its caches are rebuilt from our files.
        inputs.RunTool({"update-mime-database", PathText::Join(inputs.DataHome, "mime")});
        inputs.RunTool({"update-desktop-database", PathText::Join(inputs.DataHome, "applications")});
        return Outcome::Written;
    } catch (const std::exception&) {
        // The registration is an offer to the desktop, retried at the next start; a refusal is no fault.
        return Outcome::Stopped;
    }
}

void Register()
{
    try {
        Register(ForThisProgram());
    } catch (const std::exception&) {
        // The program file or the home folder could not be found: there is nothing to register.
    }
}

}
