// The opening check of every window of the program.
#include "toolkit/windows/WindowOpeningCheck.h"

#include "appcore/host/faults/AppFaults.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QPointer>
#include <QWidget>

#include <string>

namespace Tamsel {
namespace {

constexpr const char* StartupWindowProperty = "startupWindow";

InvalidOperationError Rejection(const QWidget& window, const std::string& reason)
{
    return InvalidOperationError(
        reason + ": " + UiContext::WindowId(window) + " (" + window.metaObject()->className() + ")");
}

// Menus, tooltips and other popups are not windows of their own; Qt's file, print, colour and font
// dialogs stand for the operating system's.
bool Checked(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog) {
        return false;
    }
    return !qobject_cast<const QFileDialog*>(&window) && !qobject_cast<const QAbstractPrintDialog*>(&window)
        && !qobject_cast<const QColorDialog*>(&window) && !qobject_cast<const QFontDialog*>(&window);
}

void HideAndRecord(QWidget& window, const InvalidOperationError& refusal)
{
    // The window is still being shown: it is hidden once that is over.
    QMetaObject::invokeMethod(&window, [shown = QPointer<QWidget>(&window)] {
        if (shown) {
            shown->hide();
        }
    }, Qt::QueuedConnection);
    AppFaults::Remember(std::make_exception_ptr(refusal));
}

}

WindowOpeningCheck::WindowOpeningCheck(QObject* parent, Refusal refused)
    : QObject(parent)
    , refused_(refused ? std::move(refused) : Refusal(HideAndRecord))
{
    qApp->installEventFilter(this);
}

WindowOpeningCheck::~WindowOpeningCheck()
{
    // As the application's child it ends while the application object is going, when qApp is
    // already gone and the filter list goes with it.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

void WindowOpeningCheck::MarkStartupWindow(QWidget& window) { window.setProperty(StartupWindowProperty, true); }

std::optional<InvalidOperationError> WindowOpeningCheck::Check(const QWidget& window)
{
    if (!Checked(window) || window.property(StartupWindowProperty).toBool()) {
        return std::nullopt;
    }
    const auto* registration = AdditionalWindows::Find(&window);
    if (!registration || (registration->Id != "editor" && !registration->Modal)) {
        return Rejection(window, "Opening outside the common presenter");
    }
    if (registration->Id != "editor" && window.parentWidget() != registration->Owner.data()) {
        return Rejection(window, "Incorrect supplemental owner");
    }
    return std::nullopt;
}

bool WindowOpeningCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) {
        return false;
    }
    if (const auto refusal = Check(*window)) {
        refused_(*window, *refusal);
    }
    return false;
}

}
