// The document a start names, and the texts for one that did not open.
#include "appcore/host/handover/HandOverDocument.h"

#include "appcore/host/handover/ExternalOpen.h"
#include "core/services/TamselError.h"
#include "localization/R.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <utility>

namespace Tamsel::HandOverDocument {

namespace {

namespace PathText = Orvane::Platform::PathText;

// The options of Qt's application objects that take the next argument as their value; Qt reads
// them from the same command line, with one hyphen or two.
constexpr std::array<std::string_view, 14> ValueOptions {"platform", "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet", "name",
    "title"};

bool TakesValue(std::string_view option)
{
    option.remove_prefix(option.starts_with("--") ? 2 : 1);
    return std::find(ValueOptions.begin(), ValueOptions.end(), option) != ValueOptions.end();
}

}

std::string Named(const std::vector<std::string>& arguments)
{
    std::string firstFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.starts_with('-')) {
            i += TakesValue(argument) ? 1 : 0;
        } else if (!argument.empty()) {
            std::string path = PathText::Absolute(argument);
            if (ExternalOpen::Ziver(path)) {
                return path;
            }
            if (firstFile.empty()) {
                firstFile = std::move(path);
            }
        }
    }
    return firstFile;
}

std::optional<std::string> Refusal(const std::string& path)
{
    if (ExternalOpen::Ziver(path)) {
        return std::nullopt;
    }
    if (!Orvane::Platform::FileSystem::FileExists(path) && !Orvane::Platform::FileSystem::FolderExists(path)) {
        return "Такого файла нет.";
    }
    return "Это не этикетка Ziver Quorin: откройте файл этикетки (.ov).";
}

std::string NotOpened(const std::string& path, const std::string& reason)
{
    return "Не удалось открыть «" + PathText::FileName(path) + "»\n" + reason + "\nПуть: " + path;
}

std::string NotOpened(const std::string& path, const std::exception_ptr& failure)
{
    // The window's opening names the file in its failure and keeps the failure of reading as the
    // cause; this text names the file itself, so it gives the cause's reason.
    std::exception_ptr reason = failure;
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidDataError& named) {
        const auto* nested = dynamic_cast<const std::nested_exception*>(&named);
        if (nested != nullptr && nested->nested_ptr()) {
            reason = nested->nested_ptr();
        }
    } catch (...) {
    }
    return NotOpened(path, R::Error(reason));
}

}
