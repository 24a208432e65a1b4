// The canvas's on-label hints, switched from the window and the settings window and kept in
// view-badges.json beside the settings, which never speaks when it does not read.
#include "mainwindow/settings/WindowSettings.h"

#include "appcore/shell/ViewBadgesFile.h"
#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"
#include "mainwindow/ShellServices.h"

namespace Tamsel {

bool WindowSettings::Hints() const
{
    return services_.Canvas().ShowHints;
}

void WindowSettings::SetHints(bool on)
{
    RefreshSettingsWindow();
    services_.Canvas().SetHintsShown(on);
    SaveBadges();
}

std::string WindowSettings::BadgesPath() const
{
    return ViewBadgesFile::PathBeside(path_);
}

void WindowSettings::LoadBadges()
{
    if (const std::optional<bool> shown = ViewBadgesFile::Read(BadgesPath())) {
        services_.Canvas().SetHintsShown(*shown);
    }
}

void WindowSettings::SaveBadges()
{
    try {
        ViewBadgesFile::Write(BadgesPath(), services_.Canvas().ShowHints);
    } catch (const std::exception& failure) {
        // Said, unlike a silent loss: the switch holds for this run only.
        services_.Error(std::make_exception_ptr(InvalidDataError(
            std::string("Не удалось запомнить показ подсказок на макете: ") + failure.what())));
    }
}

}
