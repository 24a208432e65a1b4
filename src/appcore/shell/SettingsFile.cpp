// Reading and writing settings.json.
#include "appcore/shell/SettingsFile.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/hostjson/HostJson.h"
#include "appcore/hostjson/HostRecords.h"
#include "appcore/shell/SettingsContent.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/values/ValueFileAside.h"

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
        SetAside();
    }
    return loaded;
}

void SettingsFile::SetAside()
{
    try {
        ValueFileAside::SetAside(path_, ByteLimit, ValidateAndReadSettings);
        // Missing now, unless something that is no plain file stands in its place. The values
        // stay those the load left even when the previous generation alone was unreadable: the
        // message says the defaults are in use.
        file_.emplace(path_, ByteLimit, ValidateSettings);
        writable_ = !file_->LoadError();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // Another copy holds the lock, or the folder cannot be changed: the file stays as it is
        // and nothing is written over it this run.
        writable_ = false;
        AppFaults::Remember(std::current_exception());
    }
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
