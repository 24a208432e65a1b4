// What the content of settings.json may hold and how it becomes the program settings.
#pragma once

#include "appcore/shell/ProgramSettings.h"
#include "core/json/Json.h"

#include <string_view>

namespace Tamsel {

inline constexpr std::string_view SettingsUnknownText = "Неизвестная версия или поле настроек";
inline constexpr std::string_view SettingsValueText = "Недопустимое значение настроек";

// The settings file's validator, run on every read and every save. InvalidDataError
// SettingsUnknownText for a key outside the eleven or a version other than 1;
// TamselError "INVALID_INTEGER" or "INVALID_BOOLEAN" with the key for a member of another kind
// ("qualityDPI" and "outputWarnings" required, "rulers", "grid", "smart" and "sharedSheets" may be
// absent or null); "MISSING_STRING" or "INVALID_STRING" for "units", "theme" and "language";
// InvalidDataError SettingsValueText for a value outside its choices. "captions" is not examined.
void ValidateSettings(const Orvane::Core::Json& settings);

// Sets the values of validated content into `into`, in the order the main window applies them:
// qualityDpi, outputWarnings, rulers, grid, smart and sharedSheets, then captions (absent or null
// is false), then units, theme ("Gray" as "Light") and language. A captions that is no boolean
// fails with "INVALID_BOOLEAN" and leaves the six before it set and the rest as they were.
void ReadSettings(const Orvane::Core::Json& settings, ProgramSettings& into);

}
