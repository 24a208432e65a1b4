// Whether the desktop composes windows, so that the pixels a window leaves transparent show what
// lies behind it. Without a compositor they show black: popups are drawn square and opaque then.
#pragma once

namespace Tamsel {

class DesktopCompositing {
public:
    DesktopCompositing() = delete;

    // On X11 while a compositing manager runs, asked each time; on Wayland always; on any other
    // platform (the tests' offscreen one) as assumed, composed unless Assume said otherwise.
    static bool Active();
    // For the platforms that cannot be asked. UI thread only.
    static void Assume(bool active);
};

}
