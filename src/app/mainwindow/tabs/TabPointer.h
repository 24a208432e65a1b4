// The pointer over the editor's tabs: a press that moves 4 px drags its tab along the row and drops
// it at the nearest tab's place, a press that does not is a click, and the right button asks for the
// tab's menu.
#pragma once

#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

class QEvent;
class QWidget;

namespace Tamsel {

class UiContext;
struct RoutedEvent;

// UI thread only; the context and the row must outlive it.
class TabPointer {
public:
    struct Hooks {
        // The element picker runs: presses pick elements instead.
        std::function<bool()> Picking;
        // A drag released at `x`, relative to the row.
        std::function<void(const std::string& tabId, double x)> Dropped;
        std::function<void(const std::string& tabId)> Clicked;
        std::function<void(const std::string& tabId)> MenuAsked;
    };

    TabPointer(UiContext& context, QWidget& row, Hooks hooks);

    // The tab's button takes part. A press on its close button (any control whose element id ends in
    // ".close") is that button's own.
    void Wire(QWidget& button, const std::string& tabId);
    // Forgets the press without moving or clicking: Escape, the window deactivated, the capture lost.
    void Cancel();
    bool Tracking() const noexcept { return press_.has_value(); }

private:
    struct Press {
        std::string Tab;
        QPointer<QWidget> Button;
        QPointF Start;
        bool Moved = false;
    };

    void Pressed(QWidget& button, const std::string& tabId, QEvent& event, RoutedEvent& routed);
    void Moved(QEvent& event);
    void Released(const std::string& tabId, QEvent& event, bool& handled);
    QPointF InRow(const QEvent& event) const;

    UiContext& context_;
    QWidget& row_;
    Hooks hooks_;
    std::optional<Press> press_;
};

}
