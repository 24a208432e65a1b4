// The watched folder's settings file.
#include "appcore/autoprint/AutoPrintSettings.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"

#include <span>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

std::string Path() { return Paths::At("runtime/profile/autoprint.json"); }

// The file is read only while shorter than the automation files' limit, so it is written no longer.
constexpr auto SettingsLimit = AutomationFolder::FileLimit - 1;

// Anything but the expected form gives the defaults; a file damaged by hand must not stop the loop.
struct WrongForm {};

template <typename Value>
Value Get(const Json& object, const char* key, Value fallback)
{
    const auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    if constexpr (std::is_same_v<Value, bool>) {
        if (!found->is_boolean()) {
            throw WrongForm {};
        }
    } else if (!found->is_string()) {
        throw WrongForm {};
    }
    return found->get<Value>();
}

}

AutoPrintSettings AutoPrintSettings::Read()
{
    try {
        const auto failure = [] { return std::make_exception_ptr(WrongForm {}); };
        const auto bytes = Paths::ReadBounded(Path(), SettingsLimit, failure, failure, failure, true);
        if (!bytes) {
            return {};
        }
        const Orvane::Core::StrictJson::Failures failures {failure, [failure](const std::string&) { return failure(); }, failure};
        const Json object = Orvane::Core::StrictJson::ParseObject(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), AutomationFolder::FileLimit,
            failures);
        AutoPrintSettings settings;
        settings.Enabled = Get(object, "enabled", false);
        settings.Folder = Get(object, "folder", std::string());
        settings.Ziver = Get(object, "ziver", std::string());
        settings.Printer = Get(object, "printer", std::string());
        return settings;
    } catch (const WrongForm&) {
    } catch (const std::exception&) {
        // Unreadable or not JSON: the defaults, as for a missing file.
    }
    return {};
}

void AutoPrintSettings::Write() const
{
    Json object = Json::object();
    object["enabled"] = Enabled;
    object["folder"] = Folder;
    object["ziver"] = Ziver;
    object["printer"] = Printer;
    const std::string text = Orvane::Core::CompactText(object);
    Orvane::Platform::FolderCreation::CreateMissingChain(Paths::At("runtime/profile"));
    Paths::Atomic(Path(), text, SettingsLimit);
}

}
