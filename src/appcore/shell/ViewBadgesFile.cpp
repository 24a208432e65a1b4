// view-badges.json beside settings.json.
#include "appcore/shell/ViewBadgesFile.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/PathText.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace Tamsel::ViewBadgesFile {

// Keeps one boolean in a small JSON file that sits in the settings file's folder. Reading turns
// each expected failure and each unsuitable shape into an empty optional, while writing lets its
// failure reach the caller. Both directions share Limit.
std::string PathBeside(const std::string& settingsPath)
{
    return Orvane::Platform::PathText::Join(std::filesystem::path(settingsPath).parent_path().string(),
                                            "view-badges.json");
}

std::optional<bool> Read(const std::string& path)
{
    try {
        const auto unusable = [] { return std::make_exception_ptr(InvalidDataError("view-badges.json")); };
        // The bound is Limit - 1, so 1023 bytes is the longest content accepted.
        const std::optional<std::vector<unsigned char>> bytes
            = Paths::ReadBounded(path, Limit - 1, unusable, unusable, unusable, true);
        if (!bytes) {
            return std::nullopt;
        }
        const Orvane::Core::Json root = Orvane::Core::StrictJson::ParseComposition(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (!root.is_object()) {
            return std::nullopt;
        }
        const auto badges = root.find("badges");
        if (badges == root.end()) {
            // `{}` gives true, while `{"badges":1}` gives none.
            return true;
        }
        return badges->is_boolean() ? std::optional<bool>(badges->get<bool>()) : std::nullopt;
    } catch (const std::exception& failure) {
        // A parse error is tested by type beside the expected failures; anything else is rethrown
        // unchanged, so a program fault isn't mistaken for an unusable file.
        if (ExpectedFailure::Is(std::current_exception()) || dynamic_cast<const JsonParseError*>(&failure) != nullptr) {
            return std::nullopt;
        }
        throw;
    }
}

void Write(const std::string& path, bool shown)
{
    Paths::Atomic(path, Orvane::Core::Json {{"badges", shown}}.dump(), Limit);
}

}
