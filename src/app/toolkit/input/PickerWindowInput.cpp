// The element picker's share of a window's input.
#include "toolkit/input/PickerWindowInput.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "appearance/styles/OwnedPickerBoundary.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/input/TextInputs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace Tamsel {
namespace {

// The descriptor id of the control whose left press ends the pick, even in a protected window.
constexpr std::string_view CancelPickId = "appearance.toolbar.cancel";

int ButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 3;
    default:
        return 0;
    }
}

int PointerId(const QPointerEvent& event)
{
    // Press, move and release must give the same id, because the boundary is asked about a pointer
    // by it. An event without points counts as pointer 0.
    return event.points().isEmpty() ? 0 : static_cast<int>(event.points().front().id());
}

// The bound control at or around the widget.
IUiBound* EnclosingBound(QWidget* widget, const QWidget& window)
{
    // The window itself is tested too, and the walk ends there, so a parent of the window is never
    // looked at.
    for (; widget; widget = widget == &window ? nullptr : widget->parentWidget()) {
        if (auto* bound = dynamic_cast<IUiBound*>(widget)) {
            return bound;
        }
    }
    return nullptr;
}

}

// The window is the QObject parent and deletes this object. The lifetime token is kept apart from
// the context so that eventFilter can test it without touching the context.
PickerWindowInput::PickerWindowInput(UiContext& context, QWidget& window, std::string windowId)
    : QObject(&window)
    , context_(context)
    , window_(window)
    , windowId_(std::move(windowId))
    , stylesLifetime_(context.Styles().Lifetime())
{
}

void PickerWindowInput::Attach(UiContext& context, QWidget& window, const std::string& windowId)
{
    auto* input = new PickerWindowInput(context, window, windowId);
    window.installEventFilter(input);
    input->AddHandlers();
    InterfaceStyles& styles = context.Styles();
    // The callback captures only the style service and its lifetime token, so it needs neither the
    // input object nor the dying window. The token is tested first because the service may already
    // be gone.
    QObject::connect(&window, &QObject::destroyed, &window, [&styles, alive = styles.Lifetime()] {
        if (!alive.expired()) {
            styles.EndPicker("window-destroyed");
        }
    });
}

// Protected windows are left out of picking: their controls are not candidates, and most of their
// input passes through.
bool PickerWindowInput::Protected() const { return InterfaceStyles::PickerProtectedWindow(windowId_); }

// Lists the ids from the innermost bound control outwards to the window, with `point` in window
// coordinates. For a bound button inside a bound panel the button's id comes first, then the
// panel's.
std::vector<std::string> PickerWindowInput::PickCandidates(const InterfaceStyles& styles, QWidget& window, QPoint point)
{
    std::vector<std::string> ids;
    if (InterfaceStyles::PickerProtectedWindow(UiContext::WindowId(window))) {
        return ids;
    }
    QWidget* hit = window.childAt(point);
    // childAt gives null over the window's bare background, and the walk then starts at the window
    // itself.
    for (QWidget* widget = hit ? hit : &window; widget; widget = widget == &window ? nullptr : widget->parentWidget()) {
        auto* bound = dynamic_cast<IUiBound*>(widget);
        if (!bound) {
            continue;
        }
        const std::string& id = bound->Binding().Descriptor().Id;
        const UiBinding* live = styles.Find(id);
        // An id is left out when it is protected, when its binding is no longer live, or when an
        // inner control has already given it.
        if (!styles.PickerProtectedTarget(id) && live && live->Live()
            && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

void PickerWindowInput::AddHandlers()
{
    InterfaceStyles& styles = context_.Styles();
    OwnedPickerBoundary& boundary = context_.PickerBoundary();
    // The preview phase lets the picker see input before the control under it does, and Heard
    // includes events another handler has already taken. Setting routed.Handled is how a handler
    // below withholds an event.
    const auto add = [this](RoutedKind kind, RoutedHandler handler) {
        RoutedInput::Add(context_, window_, kind, RoutedPhase::Preview, std::move(handler), HandledEvents::Heard);
    };
    // The handlers keep copies of this lambda because they outlive AddHandlers. Positions are
    // mapped when it is called, so a window that has moved since is still hit correctly.
    const auto candidatesAt = [this, &styles](const QPointF& global) {
        return PickCandidates(styles, window_, window_.mapFromGlobal(global.toPoint()));
    };

    add(RoutedKind::KeyDown, [this, &styles](QEvent& event, RoutedEvent& routed) {
        if (!styles.PickerRunning()) {
            return;
        }
        auto& key = static_cast<QKeyEvent&>(event);
        // A field of the appearance editor keeps its keys, but Escape ends the pick unless an input
        // method is composing there.
        // Typing in a text box of the window must reach it even while picking.
        if (Protected() && TextInputs::FocusedIn(window_)
            && (key.key() != Qt::Key_Escape || UField::Composing(QApplication::focusWidget()))) {
            return;
        }
        // Enter on the number pad carries the keypad modifier, which would otherwise fail the test
        // for no modifiers.
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if (key.key() == Qt::Key_Escape) {
            routed.Handled = true;
            styles.EndPicker("escape");
        } else if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
            && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            routed.Handled = true;
            // True means backwards. Shift+Tab can arrive as Backtab or as Tab with Shift, and both
            // count.
            styles.CyclePickerCandidate(key.key() == Qt::Key_Backtab || modifiers == Qt::ShiftModifier);
        } else if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            routed.Handled = true;
            styles.ConfirmPicker();
        } else if (!Protected()) {
            // Any other key, including Ctrl+Tab or Shift+Enter, is swallowed so that it cannot
            // operate the window being picked from. Protected windows still receive it.
            routed.Handled = true;
        }
    });
    add(RoutedKind::PointerMoved, [this, &styles, &boundary, candidatesAt](QEvent& event, RoutedEvent& routed) {
        auto& pointer = static_cast<QMouseEvent&>(event);
        // Tested before PickerRunning, so a pointer the boundary holds an origin for stays
        // withheld even when no pick is running.
        if (boundary.HasOrigin(PointerId(pointer))) {
            routed.Handled = true;
        } else if (styles.PickerRunning() && !Protected()) {
            styles.PreviewPicker(candidatesAt(pointer.globalPosition()));
        }
    });
    add(RoutedKind::PointerPressed, [this, &styles, &boundary, candidatesAt](QEvent& event, RoutedEvent& routed) {
        if (!styles.PickerRunning()) {
            return;
        }
        auto& pointer = static_cast<QMouseEvent&>(event);
        IUiBound* pressed = EnclosingBound(routed.Target, window_);
        // This has to come before the Protected test; otherwise a press on the cancel control in a
        // protected window would pass by without ending the pick here.
        if (pointer.button() == Qt::LeftButton && pressed && pressed->Binding().Descriptor().Id == CancelPickId) {
            routed.Handled = true;
            styles.EndPicker("explicit-cancel");
            return;
        }
        if (Protected()) {
            return;
        }
        // The pressed control must not act as well, so the press is taken for every button, not
        // only the left one.
        routed.Handled = true;
        boundary.PressAndSelect(PointerId(pointer), ButtonNumber(pointer.button()), windowId_,
            candidatesAt(pointer.globalPosition()), pointer.timestamp());
    });
    add(RoutedKind::PointerReleased, [this, &boundary, candidatesAt](QEvent& event, RoutedEvent& routed) {
        auto& pointer = static_cast<QMouseEvent&>(event);
        // The boundary is asked instead of PickerRunning because the pick can end between press
        // and release, and the control should not receive a release without its press.
        if (!boundary.ConsumesRelease(PointerId(pointer), windowId_)) {
            return;
        }
        routed.Handled = true;
        boundary.Release(PointerId(pointer), windowId_, candidatesAt(pointer.globalPosition()),
            ButtonNumber(pointer.button()), pointer.timestamp());
    });
    add(RoutedKind::TextInput, [this, &styles](QEvent&, RoutedEvent& routed) {
        // Text arrives as its own routed kind, so swallowing the key press alone would not cover
        // it.
        if (styles.PickerRunning() && !Protected()) {
            routed.Handled = true;
        }
    });
    // The event is not marked handled, so scrolling goes on during a pick.
    add(RoutedKind::Wheel, [this, &styles, candidatesAt](QEvent& event, RoutedEvent&) {
        if (!styles.PickerRunning() || Protected()) {
            return;
        }
        // The candidates move with the scrolled content: look again once layout has settled.
        const QPointF global = static_cast<QWheelEvent&>(event).globalPosition();
        // The token identifies the pick. If it has changed by the time the posted call runs, that
        // preview belongs to an earlier pick and is dropped. The position is copied because the
        // event no longer exists then.
        const std::int64_t token = styles.PickerToken();
        styles.Dispatcher().Post(UiPriority::Loaded, context_, &window_, [&styles, token, global, candidatesAt] {
            if (styles.PickerToken() == token) {
                styles.PreviewPicker(candidatesAt(global));
            }
        });
    });
}

// Only watches: every path returns false, so the window still handles its own events.
bool PickerWindowInput::eventFilter(QObject* watched, QEvent* event)
{
    // A window deleted after its context's style service has no pick left to end.
    if (watched != &window_ || stylesLifetime_.expired()) {
        return false;
    }
    InterfaceStyles& styles = context_.Styles();
    switch (event->type()) {
    case QEvent::Close:
        styles.EndPicker("owner-closing");
        break;
    case QEvent::Hide:
        styles.EndPicker("owner-hidden");
        break;
    case QEvent::WindowStateChange:
        // This event also comes for maximising and restoring, which keep the pick.
        if (window_.isMinimized()) {
            styles.EndPicker("owner-hidden");
        }
        break;
    // While this event is delivered the next window may not be active yet, so the check is posted.
    // By then the pick may be over, hence the second look at PickerRunning.
    case QEvent::WindowDeactivate:
        // Moving between the program's own windows keeps the pick.
        styles.Dispatcher().Post(UiPriority::Background, context_, &window_, [this, &styles] {
            const std::vector<QWidget*> windows = context_.Windows();
            if (styles.PickerRunning()
                && std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isActiveWindow(); })) {
                styles.EndPicker("app-deactivated");
            }
        });
        break;
    default:
        break;
    }
    return false;
}

}
