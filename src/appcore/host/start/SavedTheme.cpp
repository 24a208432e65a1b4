// The theme saved in the settings file.
#include "appcore/host/start/SavedTheme.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/PathText.h"

#include <string_view>
#include <vector>

namespace Tamsel::SavedTheme {

// Locates the settings file and takes the theme's text from it through a bounded read, a strict
// parse and a check of the value's type. A stage that finds nothing usable ends in none, so a
// damaged settings file costs only the saved look, while unexpected failures pass to the caller.
std::string SettingsPath()
{
    using Orvane::Platform::PathText::Join;
    return Join(Join(Join(Paths::CustomerRoot(), "runtime"), "profile"), "settings.json");
}

std::optional<std::string> Read(const std::string& path)
{
    try {
        // One maker serves all three failure arguments of ReadBounded, since the caller gets none
        // whatever the cause.
        const auto unusable = [] { return std::make_exception_ptr(InvalidDataError("settings.json")); };
        const std::optional<std::vector<unsigned char>> bytes
            = Paths::ReadBounded(path, SettingsLimit, unusable, unusable, unusable, true);
        if (!bytes) {
            return std::nullopt;
        }
        const Orvane::Core::Json settings = Orvane::Core::StrictJson::ParseComposition(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        // A root that is no object, such as [1], gives end() just as a missing key does, so the
        // one test below covers both before the iterator is read.
        const auto theme = settings.is_object() ? settings.find("theme") : settings.end();
        if (theme == settings.end() || !theme->is_string()) {
            return std::nullopt;
        }
        return theme->get<std::string>();
    } catch (const std::exception& failure) {
        if (ExpectedFailure::Is(std::current_exception()) || dynamic_cast<const JsonParseError*>(&failure) != nullptr) {
            return std::nullopt;
        }
        throw;
    }
}

}
