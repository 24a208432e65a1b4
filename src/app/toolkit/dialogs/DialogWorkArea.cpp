// Keeping a dialog's height inside its screen's work area while it is open.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace Tamsel {
namespace {

// Keeps a window that cannot be resized from growing taller than its screen's work area.
// AttachWorkArea hangs a watcher on the window, which notes the maximum height on show, fits again
// on moves and screen changes, and lets go on hide or close. FitWorkArea sets the actual limits,
// and WorkAreaRoom reports the available height without touching the window.
constexpr int DialogFrameAllowance = 36;
constexpr int SettingsHeightCap = 640;

// A window whose size the user cannot change needs the limit; a resizable one keeps whatever the
// user gives it.
bool HeldByItsContent(const QWidget& window) { return window.minimumSize() == window.maximumSize(); }

// Owned by the window: fits while it is open, with the screens subscription only while open.
class WorkAreaWatch final : public QObject {
public:
    explicit WorkAreaWatch(QWidget& window)
        : QObject(&window), window_(window)
    {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            Opened();
            break;
        case QEvent::Move:
            // Moves before the first show are skipped, because maximumHeight_ has not been read
            // from the window yet.
            if (attached_) {
                Fit();
            }
            break;
        case QEvent::Hide:
        case QEvent::Close:
            Closed();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Opened()
    {
        // A repeated Show while attached must not read the maximum again: Fit may already have
        // lowered it, and the original value would be lost.
        if (attached_ || !HeldByItsContent(window_)) {
            return;
        }
        attached_ = true;
        maximumHeight_ = window_.maximumHeight();
        Fit();
        auto* application = qGuiApp;
        screens_ = {connect(application, &QGuiApplication::screenAdded, this, &WorkAreaWatch::Fit),
            connect(application, &QGuiApplication::screenRemoved, this, &WorkAreaWatch::Fit)};
    }

    void Closed()
    {
        attached_ = false;
        // The watcher lives as long as the window, so the connections have to be cut by hand. A
        // Hide after a Close finds the list empty and changes nothing.
        for (const QMetaObject::Connection& connection : screens_) {
            disconnect(connection);
        }
        screens_.clear();
    }

    void Fit()
    {
        QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
        if (!screen) {
            return;
        }
        const double scaling = screen->devicePixelRatio();
        const QRect area = screen->availableGeometry();
        // Qt gives the area in device-independent units, while FitWorkArea expects pixels and
        // divides by the scaling: 1040 high at 1.5 becomes 1560 here and 1040 again there, leaving
        // a limit of 1004.
        const QRect pixels(area.topLeft() * scaling, area.size() * scaling);
        Dialogs::FitWorkArea(window_, pixels, scaling, maximumHeight_, true);
    }

    QWidget& window_;
    bool attached_ = false;
    int maximumHeight_ = QWIDGETSIZE_MAX;
    std::vector<QMetaObject::Connection> screens_;
};

}

void Dialogs::AttachWorkArea(QWidget& window) { new WorkAreaWatch(window); }

void Dialogs::FitWorkArea(QWidget& window, const QRect& workArea, double scaling, int maximumHeight, bool settingsCap)
{
    // The floor of 0.1 prevents a division by zero, and the outer max keeps the limit positive on
    // a tiny area.
    int limit = std::max(1, static_cast<int>(workArea.height() / std::max(scaling, 0.1)) - DialogFrameAllowance);
    if (settingsCap && UiContext::WindowId(window) == "settings") {
        limit = std::min(SettingsHeightCap, limit);
    }
    // The minimum is lowered first so that the new maximum does not fall below it.
    window.setMinimumHeight(std::min(window.minimumHeight(), limit));
    window.setMaximumHeight(std::min(maximumHeight, limit));
}

int Dialogs::WorkAreaRoom(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return QWIDGETSIZE_MAX;
    }
    return std::max(1, screen->availableGeometry().height() - DialogFrameAllowance);
}

}
