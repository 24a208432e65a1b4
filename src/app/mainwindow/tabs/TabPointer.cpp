/*
 * Turns mouse events on the tab buttons into clicks, drops and menu requests, reported through the
 * hooks. One press_ is shared by all wired buttons, so a single press is followed at a time.
 * Pressed records it and captures the pointer, Moved can only mark it as a drag, and Released
 * clears it before calling a hook. Cancel or a lost capture ends it with no hook called. Dropped
 * and Clicked must be set, while Picking and MenuAsked may be empty.
 */
#include "mainwindow/tabs/TabPointer.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/input/RoutedInput.h"

#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace Tamsel {
namespace {

// 4 px, squared.
constexpr double DragDistanceSquared = 16;

bool OnCloseButton(QWidget* target, const QWidget& button)
{
    // Climbs from the widget hit, so a press on something inside the close button counts as well;
    // the tab's button itself is not tested.
    for (QWidget* at = target; at != nullptr && at != &button; at = at->parentWidget()) {
        if (auto* bound = dynamic_cast<IUiBound*>(at); bound && bound->Binding().Descriptor().Id.ends_with(".close")) {
            return true;
        }
    }
    return false;
}

}

TabPointer::TabPointer(UiContext& context, QWidget& row, Hooks hooks)
    : context_(context)
    , row_(row)
    , hooks_(std::move(hooks))
{
}

void TabPointer::Wire(QWidget& button, const std::string& tabId)
{
    QWidget* at = &button;
    RoutedInput::Add(context_, button, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this, at, tabId](QEvent& event, RoutedEvent& routed) { Pressed(*at, tabId, event, routed); },
        HandledEvents::Heard);
    RoutedInput::Add(context_, button, RoutedKind::PointerMoved, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent&) { Moved(event); }, HandledEvents::Heard);
    RoutedInput::Add(context_, button, RoutedKind::PointerReleased, RoutedPhase::Bubble,
        [this, tabId](QEvent& event, RoutedEvent& routed) { Released(tabId, event, routed.Handled); },
        HandledEvents::Heard);
}

void TabPointer::Pressed(QWidget& button, const std::string& tabId, QEvent& event, RoutedEvent& routed)
{
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    if (routed.Handled || (hooks_.Picking && hooks_.Picking()) || press_ || mouse.button() != Qt::LeftButton
        || OnCloseButton(routed.Target, button)) {
        return;
    }
    press_ = Press {tabId, &button, InRow(event), false};
    // Keeps the button from acting on the press too; the tab is chosen on release, through
    // Clicked.
    routed.Handled = true;
    PointerCapture::Capture(context_, button, [this, capturing = QPointer<QWidget>(&button)] {
        // The button is compared so that a late notice for an earlier capture cannot drop a newer
        // press.
        if (press_ && press_->Button == capturing) {
            press_.reset();
        }
    });
}

void TabPointer::Moved(QEvent& event)
{
    if (!press_) {
        return;
    }
    const QPointF shift = InRow(event) - press_->Start;
    // A shift of (2, 3) gives 13 and is still a click; (3, 3) gives 18 and is a drag. Moving back
    // to the start does not undo it.
    if (QPointF::dotProduct(shift, shift) >= DragDistanceSquared) {
        press_->Moved = true;
    }
}

void TabPointer::Released(const std::string& tabId, QEvent& event, bool& handled)
{
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    if (mouse.button() == Qt::RightButton && !press_) {
        handled = true;
        if (hooks_.MenuAsked) {
            hooks_.MenuAsked(tabId);
        }
        return;
    }
    // A release over the close button ends up here, as its press was never recorded.
    if (!press_ || press_->Tab != tabId || mouse.button() != Qt::LeftButton) {
        return;
    }
    const double x = InRow(event).x();
    const bool moved = press_->Moved;
    handled = true;
    // The place and the drag mark are read out first, as this clears them. The hook then runs with
    // no press left, even if it leads back to Cancel.
    Cancel();
    if (moved) {
        hooks_.Dropped(tabId, x);
    } else {
        hooks_.Clicked(tabId);
    }
}

void TabPointer::Cancel()
{
    // Emptied before the capture is released, so the capture's callback finds no press to reset.
    const std::optional<Press> press = std::exchange(press_, std::nullopt);
    if (press && press->Button && PointerCapture::Captured() == press->Button) {
        PointerCapture::Release();
    }
}

QPointF TabPointer::InRow(const QEvent& event) const
{
    // Taken from the global position, so the result is the same whichever widget received the
    // event.
    return row_.mapFromGlobal(static_cast<const QMouseEvent&>(event).globalPosition());
}

}
