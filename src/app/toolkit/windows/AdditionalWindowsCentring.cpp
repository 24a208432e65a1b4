// Centring secondary windows over their owners, once per showing.
#include "toolkit/windows/AdditionalWindows.h"

#include "toolkit/windows/placement/WindowPlacementValue.h"

#include <QGuiApplication>
#include <QScreen>

namespace Tamsel {
namespace {

// The outer size once the window has a frame; the client size before.
QSize OuterSize(const QWidget& window)
{
    const QSize frame = window.frameGeometry().size();
    return frame.isValid() && !frame.isEmpty() ? frame : window.size();
}

QScreen* ScreenFor(const QWidget* reference, const QWidget& window)
{
    if (QScreen* screen = reference ? reference->screen() : QGuiApplication::primaryScreen()) {
        return screen;
    }
    if (QScreen* screen = window.screen()) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}

// Moves the window to the centre of the target (the working area without one); only when it moves.
void CentreOn(QWidget& window, const QWidget* reference)
{
    QScreen* screen = ScreenFor(reference, window);
    if (!screen) {
        return;
    }
    const QRect workArea = screen->availableGeometry();
    const QRect target = reference ? QRect(reference->frameGeometry().topLeft(), OuterSize(*reference)) : workArea;
    const QPoint position = WindowPlacementValue::Centre(OuterSize(window), target, workArea);
    if (position != window.frameGeometry().topLeft()) {
        window.move(position);
    }
}

const QWidget* VisibleOwner(const AdditionalWindows::Registration& registration)
{
    const QWidget* owner = registration.Owner.data();
    return owner && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

}

void AdditionalWindows::PrepareCentring(Registration& registration, QWidget& window, bool overOwner)
{
    registration.Centred = false;
    // A window that sizes to its content takes its size now, so that it is centred at it and does
    // not move once shown: on X11 a window moved while the window manager maps it may be reported
    // at the screen's corner, and menus opened from it would open there.
    window.ensurePolished();
    if (!registration.Positioned) {
        CentreOn(window, overOwner ? VisibleOwner(registration) : nullptr);
    }
}

void AdditionalWindows::Centre(QWidget& window)
{
    Registration* registration = Find(&window);
    if (!registration || registration->Positioned || registration->Centred || !window.isVisible()) {
        return;
    }
    registration->Centred = true;
    CentreOn(window, VisibleOwner(*registration));
}

void AdditionalWindows::CentreOnScreen(QWidget& window)
{
    if (window.isVisible()) {
        CentreOn(window, nullptr);
    }
}

}
