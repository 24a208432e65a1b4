// The screens a window can be placed on, as window geometry sees them: bounds and work areas in
// physical pixels, the scaling in pixels per device-independent unit.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace Tamsel {

struct WindowScreen {
    QRect Bounds;
    QRect WorkArea;
    double Scaling = 1;

    friend bool operator==(const WindowScreen&, const WindowScreen&) = default;
};

// UI thread only.
class WindowScreens {
public:
    virtual ~WindowScreens() = default;

    // The screen the window is on, else the primary screen; none when there is no screen.
    virtual std::optional<WindowScreen> ScreenOf(const QWidget& window) const = 0;
    // The window's outer top-left corner in pixels.
    virtual QPoint Position(const QWidget& window) const = 0;
    // Puts the window's outer top-left corner at the pixel position.
    virtual void Move(QWidget& window, QPoint pixels) const = 0;

    // A screen came or went, or changed its bounds, work area or scaling.
    UiEvent<> Changed;
};

}
