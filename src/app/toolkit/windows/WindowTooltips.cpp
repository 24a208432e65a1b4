// Opening, placing and closing the program's tooltips, and styling its context menus.
#include "toolkit/windows/WindowTooltips.h"

#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/controls/TooltipOverlay.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QWidget>

#include <chrono>

namespace Tamsel {
namespace {

constexpr const char* SwitchedOffProperty = "tamselWindowTooltipsOff";
// Qt's own wait for the next tooltip while the last one has just closed.
constexpr std::chrono::milliseconds AwakeDelay {20};

std::chrono::milliseconds StyleDelay(QStyle::StyleHint hint, const QWidget& host)
{
    return std::chrono::milliseconds(host.style()->styleHint(hint, nullptr, &host));
}

// The widget whose tooltip shows over the widget: the nearest one with a tooltip, up to its window.
QWidget* HostOf(QWidget* widget)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (!widget->toolTip().isEmpty()) {
            return widget;
        }
    }
    return nullptr;
}

// Tooltips open only in an active window proper; a popup's widgets get none.
bool MayOpenIn(const QWidget& widget)
{
    const QWidget* window = widget.window();
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && window->isActiveWindow()
        && !window->property(SwitchedOffProperty).toBool();
}

// Qt hands a pointer move that no widget tracks to the application's filters once for the widget
// under the pointer and again for each parent it passes up to; only the first names that widget.
bool PointsAtItself(const QWidget& widget, const QMouseEvent& move)
{
    const QPoint at = move.position().toPoint();
    return widget.rect().contains(at) && !widget.childAt(at);
}

// Shift, Ctrl, Meta, Alt and the lock keys, alone, leave a tooltip open.
bool IsModifierKey(const QKeyEvent& key)
{
    return key.key() >= Qt::Key_Shift && key.key() <= Qt::Key_ScrollLock;
}

// Switches a window's tooltips with its active state.
class ActiveStateSwitch final : public QObject {
public:
    explicit ActiveStateSwitch(QWidget& window)
        : QObject(&window)
        , window_(window)
    {
        window_.setProperty(SwitchedOffProperty, true);
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_) {
            return false;
        }
        if (event->type() == QEvent::WindowActivate) {
            window_.setProperty(SwitchedOffProperty, false);
        } else if (event->type() == QEvent::WindowDeactivate) {
            window_.setProperty(SwitchedOffProperty, true);
            if (TooltipOverlay* overlay = TooltipOverlay::Find(window_)) {
                overlay->hide();
            }
        }
        return false;
    }

private:
    QWidget& window_;
};

}

void WindowTooltips::Initialize(QApplication& application)
{
    static QPointer<WindowTooltips> installed;
    if (!installed) {
        installed = new WindowTooltips(UiDispatcher::Application(), &application);
    }
}

void WindowTooltips::Attach(QWidget& window) { new ActiveStateSwitch(window); }

WindowTooltips::WindowTooltips(UiDispatcher& dispatcher, QObject* parent)
    : QObject(parent)
    , dispatcher_(dispatcher)
{
    qApp->installEventFilter(this);
}

WindowTooltips::~WindowTooltips() { Close(); }

bool WindowTooltips::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton && PointsAtItself(*widget, *move)) {
            Hover(HostOf(widget));
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        if (widget == host_) {
            Hover(nullptr);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        Dismiss();
        break;
    case QEvent::KeyPress:
        if (!IsModifierKey(*static_cast<QKeyEvent*>(event))) {
            Dismiss();
        }
        break;
    case QEvent::ToolTipChange:
        if (widget == host_ && shown_ && shown_->isVisible()) {
            if (widget->toolTip().isEmpty()) {
                Dismiss();
            } else {
                shown_->SetText(widget->toolTip());
            }
        }
        break;
    case QEvent::ToolTip:
        // Qt's own request on its own clock: ours opens it, or nobody may.
        return HostOf(widget) || !MayOpenIn(*widget);
    case QEvent::Polish:
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            MenuLook::Follow(*menu);
        }
        break;
    default:
        break;
    }
    return false;
}

void WindowTooltips::Hover(QWidget* host)
{
    if (host == host_) {
        return;
    }
    Close();
    disconnect(hostGone_);
    host_ = host;
    dismissed_ = false;
    if (!host) {
        return;
    }
    hostGone_ = connect(host, &QObject::destroyed, this, [this] { Close(); });
    const auto now = dispatcher_.Clock().Now();
    const bool awake = closedAt_ && now - *closedAt_ < StyleDelay(QStyle::SH_ToolTip_FallAsleepDelay, *host);
    wake_ = dispatcher_.After(
        awake ? AwakeDelay : StyleDelay(QStyle::SH_ToolTip_WakeUpDelay, *host), UiPriority::Normal, [this] { Open(); });
}

void WindowTooltips::Open()
{
    if (!host_ || dismissed_ || !host_->isVisible() || host_->toolTip().isEmpty() || !MayOpenIn(*host_)) {
        return;
    }
    shown_ = &TooltipOverlay::In(*host_->window());
    shown_->Open(*host_, host_->toolTip());
}

void WindowTooltips::Close()
{
    wake_.Cancel();
    if (shown_ && shown_->isVisible()) {
        shown_->hide();
        closedAt_ = dispatcher_.Clock().Now();
    }
    shown_ = nullptr;
}

void WindowTooltips::Dismiss()
{
    Close();
    dismissed_ = true;
}

}
