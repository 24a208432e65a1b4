// The marking-system settings in force, per set of program services.
#include "appcore/markingsystem/MarkingSystemSettings.h"

#include "core/json/Json.h"
#include "core/services/ServiceSlot.h"
#include "documents/paths/Paths.h"
#include "documents/paths/SettingsObjectFile.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

// Holds the settings in force behind a lock and fills them on demand. Current reads the file when
// the optional is empty, while Configure fills it directly, so a file not yet read is then never
// consulted. Read touches no shared state and starts from the defaults.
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
        // The lock is held while reading, so simultaneous first callers read the file once. If
        // Read throws, the optional stays empty and the next call tries again.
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
    const std::optional<Orvane::Core::Json> read = ReadSettingsObject(path, FileLimit, "marking-system settings");
    if (!read) {
        return settings;
    }
    const Orvane::Core::Json& root = *read;
    // The two timeouts are not in this table, so the file cannot change them.
    const std::pair<const char*, std::string*> members[] {{"toolFolder", &settings.ToolFolder},
        {"makerDomain", &settings.MakerDomain}, {"trueApiWork", &settings.TrueApiWork},
        {"trueApiSandbox", &settings.TrueApiSandbox}, {"suzWork", &settings.SuzWork}, {"suzSandbox", &settings.SuzSandbox}};
    for (const auto& [name, value] : members) {
        // Each member is judged alone: with "suzWork" empty and "toolFolder" a number, both keep
        // their defaults and the other members still apply.
        if (const auto found = root.find(name); found != root.end() && found->is_string() && !found->get<std::string>().empty()) {
            *value = found->get<std::string>();
        }
    }
    return settings;
}

}
