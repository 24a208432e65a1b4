// The main window's theme: the one the settings ask for, "System" following the desktop's light or
// dark mode as it changes. A part of the main window, which it reaches only through its services.
#pragma once

#include <memory>
#include <string>

namespace Tamsel {

class DesktopColorScheme;
class ShellServices;

// UI thread only; the services outlive the part.
class WindowTheme {
public:
    explicit WindowTheme(ShellServices& services);
    ~WindowTheme();

    WindowTheme(const WindowTheme&) = delete;
    WindowTheme& operator=(const WindowTheme&) = delete;

    // From here on "System" follows the desktop; the canvas's badges take the colours of the theme
    // shown. Once, after the settings were read.
    void FollowDesktop();
    // Shows the theme the settings ask for, "System" as the desktop shows.
    void Show();
    // What the light/dark cycle asks for: "Light" while dark shows, else "Dark".
    std::string Opposite() const;

private:
    // The desktop's announcement, on the bus's thread or in another event: posts the work.
    void DesktopChanged();

    ShellServices& services_;
    std::unique_ptr<DesktopColorScheme> desktop_;
    // Expires with the part: an announcement posted before the window went does nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
