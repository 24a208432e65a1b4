// settings.json in the profile folder: read once as the main window is built, written in full after
// every change of a setting.
#pragma once

#include "appcore/shell/ProgramSettings.h"
#include "documents/values/PrivateValueFile.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

struct SettingsLoadFailure {
    // SettingsFile::LoadFailedText, shown once in the status line.
    std::string message;
    // The file's load error as an InvalidDataError, or the failure of the value that could not be set.
    std::exception_ptr cause;
};

struct LoadedSettings {
    ProgramSettings values;
    // None after a clean load, a missing file included.
    std::optional<SettingsLoadFailure> failure;
};

// UI thread only; one per main window.
class SettingsFile {
public:
    static constexpr std::int32_t ByteLimit = 16384;
    static constexpr std::string_view LoadFailedText = "Не удалось загрузить настройки. Используются стандартные";
    static constexpr std::string_view NotSavedText
        = "Изменения не сохранены. Восстановите файл настроек и повторите сохранение.";
    static constexpr std::string_view NotLoadedText = "Настройки ещё не загружены.";

    // runtime/profile/settings.json under the private root.
    static std::string DefaultPath();

    explicit SettingsFile(std::string path);

    // Opens the file and reads its values over the defaults, `languageInForce` being the default
    // language. A file that fails to load or to be read is set aside beside itself and saving
    // starts a fresh one; only when it cannot be set aside does every save of this run fail, so
    // that the user's bytes are never written over.
    LoadedSettings Load(const std::string& languageInForce);

    // Writes the settings when they differ from the stored ones. InvalidDataError NotSavedText
    // while the file is blocked, InvalidOperationError NotLoadedText before Load; the value
    // file's refusals (too large, another copy) pass through.
    void Save(const ProgramSettings& settings);

    bool Writable() const noexcept { return writable_; }

private:
    std::string path_;
    std::optional<PrivateValueFile> file_;
    bool writable_ = true;
};

}
