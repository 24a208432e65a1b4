// Reading and writing settings.json.
#include "appcore/shell/SettingsFile.h"

#include "appcore/hostjson/HostJson.h"
#include "appcore/hostjson/HostRecords.h"
#include "appcore/shell/ProfileFileAside.h"
#include "appcore/shell/SettingsContent.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

#include <new>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Content that validates but still cannot be read (a captions that is no boolean) is as unusable
// as a damaged file, so the set-aside judges by both.
void ValidateAndReadSettings(const Json& settings)
{
    ValidateSettings(settings);
    ProgramSettings scratch;
    ReadSettings(settings, scratch);
}

}

std::string SettingsFile::DefaultPath()
{
    return Paths::At("runtime/profile/settings.json");
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

LoadedSettings SettingsFile::Load(const std::string& languageInForce)
{
    LoadedSettings loaded;
    loaded.values.language = languageInForce;
    writable_ = true;
    try {
        file_.emplace(path_, ByteLimit, ValidateSettings);
        if (file_->LoadError()) {
            throw InvalidDataError(*file_->LoadError());
        }
        if (const auto current = file_->Current()) {
            ReadSettings(*current, loaded.values);
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The values set before the failure stay, as the window has already shown them.
        loaded.failure = SettingsLoadFailure {std::string(LoadFailedText), std::current_exception()};
        // The values stay those the load left even when the previous generation alone was
        // unreadable: the message says the defaults are in use.
        writable_ = ProfileFileAside::SetAsideAndReopen(file_, path_, ByteLimit, ValidateAndReadSettings, ValidateSettings);
    }
    return loaded;
}

void SettingsFile::Save(const ProgramSettings& settings)
{
    if (!writable_) {
        throw InvalidDataError(std::string(NotSavedText));
    }
    if (!file_) {
        throw InvalidOperationError(std::string(NotLoadedText));
    }
    const SettingsRow row {1, settings.theme, settings.language, settings.units, settings.qualityDpi,
        settings.outputWarnings, settings.rulers, settings.grid, settings.smart, settings.sharedSheets,
        settings.captions};
    file_->Save(HostJson::Node(row));
}

}
