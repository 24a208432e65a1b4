// The desktop's own screens for window geometry.
#include "toolkit/windows/placement/DesktopScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Tamsel {
namespace {

// The window's screen, else the primary one.
QScreen* ScreenFor(const QWidget& window)
{
    // With no screens at all the callers get null: ScreenOf then reports none, while Position and
    // Move use the coordinates unconverted.
    if (QGuiApplication::screens().isEmpty()) {
        return nullptr;
    }
    QScreen* screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The corner is scaled around the screen's origin, the size by itself. With origin (1920, 0) and
// scaling 1.5, an area at (1920, 40) of 1280 by 680 becomes (1920, 60) of 1920 by 1020.
QRect Scaled(QRect units, QPoint origin, double scaling)
{
    return QRect(DesktopScreens::ToPixels(units.topLeft(), origin, scaling),
        QSize(static_cast<int>(std::lround(units.width() * scaling)),
            static_cast<int>(std::lround(units.height() * scaling))));
}

}

DesktopScreens::DesktopScreens()
{
    const auto changed = [this] { Changed.Raise(); };
    QObject::connect(qApp, &QGuiApplication::screenAdded, &watcher_, [this, changed](QScreen* screen) {
        // The new screen is watched before subscribers hear of it. A removed one needs no
        // counterpart, as Qt drops the connections of a destroyed sender.
        Watch(screen);
        changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &watcher_, changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, &watcher_, changed);
    // The screenAdded signal does not report screens that were there already.
    for (QScreen* screen : QGuiApplication::screens()) {
        Watch(screen);
    }
}

DesktopScreens::~DesktopScreens() = default;

void DesktopScreens::Watch(QScreen* screen)
{
    const auto changed = [this] { Changed.Raise(); };
    QObject::connect(screen, &QScreen::geometryChanged, &watcher_, changed);
    QObject::connect(screen, &QScreen::availableGeometryChanged, &watcher_, changed);
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, &watcher_, changed);
}

std::optional<WindowScreen> DesktopScreens::ScreenOf(const QWidget& window) const
{
    const QScreen* screen = ScreenFor(window);
    if (!screen) {
        return std::nullopt;
    }
    const QPoint origin = screen->geometry().topLeft();
    const double scaling = screen->devicePixelRatio();
    return WindowScreen {.Bounds = Scaled(screen->geometry(), origin, scaling),
        .WorkArea = Scaled(screen->availableGeometry(), origin, scaling),
        .Scaling = scaling};
}

QPoint DesktopScreens::Position(const QWidget& window) const
{
    const QScreen* screen = ScreenFor(window);
    return screen ? ToPixels(window.pos(), screen->geometry().topLeft(), screen->devicePixelRatio()) : window.pos();
}

// The pixels are read against the screen the window is on now, so this undoes Position, up to
// rounding, while that screen stays the same.
void DesktopScreens::Move(QWidget& window, QPoint pixels) const
{
    const QScreen* screen = ScreenFor(window);
    window.move(screen ? ToUnits(pixels, screen->geometry().topLeft(), screen->devicePixelRatio()) : pixels);
}

// The origin maps to itself: with x origin 1920 and scaling 1.5, x 2020 becomes 1920 + 150 = 2070.
QPoint DesktopScreens::ToPixels(QPoint units, QPoint origin, double scaling)
{
    const QPointF offset = QPointF(units - origin) * scaling;
    return origin + offset.toPoint();
}

// Needs a scaling other than zero. Rounding to whole units can lose a pixel: at 1.5 an offset of
// 100 pixels gives 67 units, which ToPixels turns into 101.
QPoint DesktopScreens::ToUnits(QPoint pixels, QPoint origin, double scaling)
{
    const QPointF offset = QPointF(pixels - origin) / scaling;
    return origin + offset.toPoint();
}

}
