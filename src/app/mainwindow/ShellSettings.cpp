// The main window's settings: read from settings.json while the window is built, applied to the
// window and the canvas, and written back after every change.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/MeasurementUnits.h"
#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/context/UiDispatcher.h"

#include <filesystem>

namespace Tamsel {

void TamselShell::SettingsLoad()
{
    LoadBadges();
    settingsFile_ = std::make_unique<SettingsFile>((std::filesystem::path(profileFolder_) / "settings.json").string());
    const LoadedSettings loaded = settingsFile_->Load(UiLanguage::Current());
    settings_ = loaded.values;
    canvas_->SetRulers(settings_.rulers);
    canvas_->SetGrid(settings_.grid);
    canvas_->SetSmartSnapping(settings_.smart);
    canvas_->SetUnitScale(MillimetresPerUnit(settings_.units));
    inspector_->ApplyUnits();
    if (loaded.failure) {
        Error(std::make_exception_ptr(InvalidDataError(loaded.failure->message)));
    }
    // The theme shown is the run's, which the host read from this file with "System" resolved
    // by the desktop the same way; from here on the window follows the desktop itself.
    SetupSystemTheme();
    if (settings_.captions) {
        styles_.Dispatcher().Post(UiPriority::Normal, context_, this, [this] { ApplyButtonCaptions(); });
    }
    canvas_->DarkBadges = styles_.Theme() == "Dark";
    if (settings_.language != UiLanguage::Current()) {
        try {
            UiLanguage::Set(settings_.language);
        } catch (const std::exception& failure) {
            Error(std::make_exception_ptr(
                InvalidDataError(std::string("Не удалось обновить подписи интерфейса: ") + failure.what())));
        }
    }
}

void TamselShell::SettingsSave()
{
    if (settingsRefresh_) {
        settingsRefresh_();
    }
    settings_.rulers = canvas_->Rulers();
    settings_.grid = canvas_->Grid();
    settings_.smart = canvas_->SmartSnapping();
    settings_.language = UiLanguage::Current();
    if (!settingsFile_) {
        throw InvalidOperationError(std::string(SettingsFile::NotLoadedText));
    }
    settingsFile_->Save(settings_);
}

}
