// The desktop's own screens (Qt's QScreens) for window geometry.
#pragma once

#include "toolkit/windows/placement/WindowScreens.h"

#include <QObject>

class QScreen;

namespace Tamsel {

// Qt keeps each screen's top-left corner where the system puts it and scales the rest of the screen
// around it, so device-independent positions turn into pixels per screen.
class DesktopScreens final : public WindowScreens {
public:
    DesktopScreens();
    DesktopScreens(const DesktopScreens&) = delete;
    DesktopScreens& operator=(const DesktopScreens&) = delete;
    ~DesktopScreens() override;

    std::optional<WindowScreen> ScreenOf(const QWidget& window) const override;
    QPoint Position(const QWidget& window) const override;
    void Move(QWidget& window, QPoint pixels) const override;

    // The point of a screen with that top-left corner and scaling, in pixels, and back.
    static QPoint ToPixels(QPoint units, QPoint origin, double scaling);
    static QPoint ToUnits(QPoint pixels, QPoint origin, double scaling);

private:
    void Watch(QScreen* screen);

    // Owns the connections, so they end with this object.
    QObject watcher_;
};

}
