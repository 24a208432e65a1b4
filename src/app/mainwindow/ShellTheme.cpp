// The window's theme, following the desktop's light or dark mode when the user asks for "System",
// and the on-label hints with their own small file.
#include "mainwindow/TamselShell.h"

#include "appcore/host/start/SavedTheme.h"
#include "appcore/shell/ViewBadgesFile.h"
#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"
#include "host/DesktopColorScheme.h"
#include "toolkit/context/UiDispatcher.h"

#include <filesystem>

namespace Tamsel {

void TamselShell::SetupSystemTheme()
{
    if (desktopScheme_) {
        return;
    }
    desktopScheme_ = std::make_unique<DesktopColorScheme>();
    desktopScheme_->OnChanged([this] { SystemColorsChanged(); });
}

void TamselShell::SystemColorsChanged()
{
    UiDispatcher::PostToApplication(UiPriority::Normal, [this, alive = std::weak_ptr<const bool>(alive_)] {
        if (!alive.expired() && desktopScheme_ && settings_.theme == "System") {
            Run([this] { ApplyRequestedTheme(); });
        }
    });
}

void TamselShell::ApplyRequestedTheme()
{
    const bool desktopDark = desktopScheme_ && desktopScheme_->PrefersDark();
    styles_.SetTheme(SavedTheme::Effective(settings_.theme, desktopDark));
    canvas_->DarkBadges = styles_.Theme() == "Dark";
    canvas_->update();
}

void TamselShell::CycleApplicationTheme()
{
    // From "System" too: what shows now is what the user turns away from.
    settings_.theme = styles_.Theme() == "Dark" ? "Light" : "Dark";
    ApplyRequestedTheme();
    SettingsSave();
}

void TamselShell::ToggleTheme()
{
    Run([this] { CycleApplicationTheme(); });
}

std::string TamselShell::BadgesPath() const
{
    return ViewBadgesFile::PathBeside((std::filesystem::path(profileFolder_) / "settings.json").string());
}

void TamselShell::LoadBadges()
{
    if (const std::optional<bool> shown = ViewBadgesFile::Read(BadgesPath())) {
        canvas_->SetHintsShown(*shown);
    }
}

void TamselShell::SetZiverHints(bool on)
{
    if (settingsRefresh_) {
        settingsRefresh_();
    }
    canvas_->SetHintsShown(on);
    SaveBadges();
}

void TamselShell::SaveBadges()
{
    try {
        ViewBadgesFile::Write(BadgesPath(), canvas_->ShowHints);
    } catch (const std::exception& failure) {
        // Said, unlike a silent loss: the switch holds for this run only.
        Error(std::make_exception_ptr(InvalidDataError(
            std::string("Не удалось запомнить показ подсказок на макете: ") + failure.what())));
    }
}

}
