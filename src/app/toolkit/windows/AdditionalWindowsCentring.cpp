// Centring secondary windows over their owners, once per showing.
#include "toolkit/windows/AdditionalWindows.h"

#include "toolkit/windows/placement/WindowPlacementValue.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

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

constexpr const char* CentringName = "tamselCentreWhenExposed";

// Centres the window once its native window is exposed, then goes.
class CentreWhenExposed final : public QObject {
public:
    CentreWhenExposed(QWidget& window, QWindow& handle)
        : QObject(&handle), window_(&window)
    {
        setObjectName(QString::fromLatin1(CentringName));
        handle.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            deleteLater();
            if (QWidget* window = window_.data()) {
                // After the expose has been handled, never inside it.
                QMetaObject::invokeMethod(window, [window] { AdditionalWindows::Centre(*window); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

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
    // On X11 a window moved while the window manager maps it is reported at the screen's corner, and
    // what opens over it opens there: a size that changed on showing is centred once it is exposed.
    QWindow* handle = window.windowHandle();
    if (handle && !handle->isExposed() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (!handle->findChild<QObject*>(QString::fromLatin1(CentringName), Qt::FindDirectChildrenOnly)) {
            new CentreWhenExposed(window, *handle);
        }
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
