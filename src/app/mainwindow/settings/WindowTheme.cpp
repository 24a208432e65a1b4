// The theme shown after the settings and, while they ask for "System", after the desktop.
#include "mainwindow/settings/WindowTheme.h"

#include "appcore/shell/ProgramSettings.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/PaperCanvas.h"
#include "host/theme/DesktopColorScheme.h"
#include "host/theme/ProgramTheme.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

namespace Tamsel {

WindowTheme::WindowTheme(ShellServices& services)
    : services_(services)
    , desktop_(std::make_unique<DesktopColorScheme>())
{
}

WindowTheme::~WindowTheme() = default;

void WindowTheme::FollowDesktop()
{
    // The theme shown is the run's, which the host read from the settings by the same rule as Show;
    // from here on the window follows the desktop itself.
    desktop_->OnChanged([this] { DesktopChanged(); });
    services_.Canvas().DarkBadges = services_.Context().Styles().Theme() == "Dark";
}

void WindowTheme::DesktopChanged()
{
    UiDispatcher::PostToApplication(UiPriority::Normal, [this, alive = std::weak_ptr<const bool>(alive_)] {
        if (!alive.expired() && services_.Settings().theme == "System") {
            services_.Run([this] { Show(); });
        }
    });
}

void WindowTheme::Show()
{
    InterfaceStyles& styles = services_.Context().Styles();
    styles.SetTheme(ProgramTheme::Shown(services_.Settings().theme, *desktop_));
    PaperCanvas& canvas = services_.Canvas();
    canvas.DarkBadges = styles.Theme() == "Dark";
    canvas.update();
}

std::string WindowTheme::Opposite() const
{
    // From "System" too: what shows now is what the user turns away from.
    return services_.Context().Styles().Theme() == "Dark" ? "Light" : "Dark";
}

}
