// The marking-system settings in force, per set of program services.
#include "appcore/markingsystem/MarkingSystemSettings.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

struct MarkingSettingsInForce {
    std::mutex lock;
    std::optional<MarkingSystemSettings> settings;
};

}

MarkingSystemSettings MarkingSystemSettings::Current()
{
    const auto slot = Orvane::Core::ServiceSlot<MarkingSettingsInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    if (!slot->settings) {
        slot->settings = Read(Paths::At(FileName));
    }
    return *slot->settings;
}

void MarkingSystemSettings::Configure(MarkingSystemSettings settings)
{
    const auto slot = Orvane::Core::ServiceSlot<MarkingSettingsInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    slot->settings = std::move(settings);
}

MarkingSystemSettings MarkingSystemSettings::Read(const std::string& path)
{
    MarkingSystemSettings settings;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path))) {
        return settings;
    }
    Paths::NoLinks(path);
    const auto refused = [] { return std::make_exception_ptr(InvalidDataError("marking-system settings")); };
    Orvane::Core::Json root;
    try {
        const auto bytes = Paths::ReadBounded(path, FileLimit, refused, refused, refused, true);
        if (!bytes) {
            return settings;
        }
        root = Orvane::Core::StrictJson::ParseValue(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), FileLimit, {});
    } catch (const InvalidDataError&) {
        return settings;
    } catch (const JsonParseError&) {
        return settings;
    }
    if (!root.is_object()) {
        return settings;
    }
    const std::pair<const char*, std::string*> members[] {{"toolFolder", &settings.ToolFolder},
        {"makerDomain", &settings.MakerDomain}, {"trueApiWork", &settings.TrueApiWork},
        {"trueApiSandbox", &settings.TrueApiSandbox}, {"suzWork", &settings.SuzWork}, {"suzSandbox", &settings.SuzSandbox}};
    for (const auto& [name, value] : members) {
        if (const auto found = root.find(name); found != root.end() && found->is_string() && !found->get<std::string>().empty()) {
            *value = found->get<std::string>();
        }
    }
    return settings;
}

}
