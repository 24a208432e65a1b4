// A small settings file read as one JSON object, bounded and strict.
#include "documents/paths/SettingsObjectFile.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>

namespace Tamsel {

std::optional<Orvane::Core::Json> ReadSettingsObject(const std::string& path, std::int64_t limit, const std::string& what)
{
    if (!std::filesystem::exists(std::filesystem::symlink_status(path))) {
        return std::nullopt;
    }
    Paths::NoLinks(path);
    const auto refused = [&what] { return std::make_exception_ptr(InvalidDataError(what)); };
    Orvane::Core::Json root;
    try {
        const auto bytes = Paths::ReadBounded(path, limit, refused, refused, refused, true);
        if (!bytes) {
            return std::nullopt;
        }
        root = Orvane::Core::StrictJson::ParseValue(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), limit, {});
    } catch (const InvalidDataError&) {
        return std::nullopt;
    } catch (const JsonParseError&) {
        return std::nullopt;
    }
    if (!root.is_object()) {
        return std::nullopt;
    }
    return root;
}

}
