// The "autoCheck" setting in runtime/profile/updates.json.
#include "appcore/updates/ProgramUpdates.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"

#include <span>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Keeps the choice of automatic checking as one boolean in a small JSON file. AutoCheck gives
// false only for a strictly parsed object whose value is the boolean false; a missing, oversized
// or malformed file gives true. SetAutoCheck writes a new object with just this key, so nothing
// else from the old file is carried over.
constexpr std::int32_t FileLimit = 4'096;

std::string Path() { return Paths::At("runtime/profile/updates.json"); }

// Any file but the expected one leaves automatic checking on.
struct NotTheSetting {};

}

bool ProgramUpdates::AutoCheck()
{
    try {
        // NotTheSetting does not derive from std::exception, hence its own handler below.
        const auto refuse = [] { return std::make_exception_ptr(NotTheSetting {}); };
        const auto bytes = Paths::ReadBounded(Path(), FileLimit, refuse, refuse, refuse, true);
        if (!bytes) {
            return true;
        }
        const Orvane::Core::StrictJson::Failures failures {
            refuse, [refuse](const std::string&) { return refuse(); }, refuse};
        const Json object = Orvane::Core::StrictJson::ParseObject(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), FileLimit, failures);
        const auto found = object.find("autoCheck");
        // The type is tested before the value is read, so 0 or "false" in quotes also counts as
        // on.
        return found == object.end() || !found->is_boolean() || found->get<bool>();
    } catch (const NotTheSetting&) {
    } catch (const std::exception&) {
        // Unreadable or not JSON: as for a missing file.
    }
    return true;
}

void ProgramUpdates::SetAutoCheck(bool value)
{
    Json object = Json::object();
    object["autoCheck"] = value;
    const std::string text = Orvane::Core::CompactText(object);
    // The folder may not exist yet on a first save, so it is created before the file is written
    // into it.
    Orvane::Platform::FolderCreation::CreateMissingChain(Paths::At("runtime/profile"));
    Paths::Atomic(Path(), text, FileLimit);
}

}
