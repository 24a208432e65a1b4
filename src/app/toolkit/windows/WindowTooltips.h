// The program's tooltips and context menus: every tooltip opens in the program's own overlay of an
// active window, on the UI dispatcher's clock, and every context menu takes the program's look.
#pragma once

#include "toolkit/context/UiClock.h"
#include "toolkit/context/UiTimer.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QApplication;
class QWidget;

namespace Tamsel {

class TooltipOverlay;
class UiDispatcher;

// Filters the application's events while it lives. A widget's tooltip (its own or that of the
// nearest widget above it that has one) opens the style's wake-up delay after the pointer came onto
// the widget, or 20 ms after when the last one closed within the style's fall-asleep delay. It
// closes when the pointer leaves that widget, at a press, the wheel or a key other than a modifier
// alone, and when the widget hides or goes; it does not open again until the pointer comes to
// another one. Tooltips open only in an active window proper (not a popup) whose tooltips are not
// switched off; Qt's own tooltip requests there are taken over, and cancelled everywhere else. UI
// thread only.
class WindowTooltips final : public QObject {
public:
    // The application's one, on the application's dispatcher, once at start before the first
    // window; later calls change nothing. Lives as long as the application object.
    static void Initialize(QApplication& application);
    // Tooltips of the window follow its active state: switched off at once, on when it is
    // activated, off when it is deactivated, which also closes a tooltip open in it.
    static void Attach(QWidget& window);

    // A handler whose delays run on the dispatcher's clock; the dispatcher must outlive it.
    explicit WindowTooltips(UiDispatcher& dispatcher, QObject* parent = nullptr);
    WindowTooltips(const WindowTooltips&) = delete;
    WindowTooltips& operator=(const WindowTooltips&) = delete;
    ~WindowTooltips() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pointer rests on a widget whose tooltip belongs to the host (none: no tooltip there).
    void Hover(QWidget* host);
    void Open();
    void Close();
    // Closed until the pointer comes to another host.
    void Dismiss();

    UiDispatcher& dispatcher_;
    QPointer<QWidget> host_;
    // A host deleted under the pointer takes its tooltip with it.
    QMetaObject::Connection hostGone_;
    QPointer<TooltipOverlay> shown_;
    bool dismissed_ = false;
    UiTimer wake_;
    std::optional<UiClock::TimePoint> closedAt_;
};

}
