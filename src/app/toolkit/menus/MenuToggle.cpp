// The second-click rule of menu buttons.
#include "toolkit/menus/MenuToggle.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/input/RoutedInput.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMouseEvent>
#include <QVariant>

#include <chrono>
#include <optional>

namespace Tamsel {

namespace {

using Clock = UiClock::TimePoint;
using std::chrono::milliseconds;

constexpr milliseconds ClosedJustNow {250};
constexpr milliseconds ReopenBarrier {400};

// The button's record, set only here.
constexpr char RecordProperty[] = "tamselMenuToggle";
// Set on the menu attached to its anchor last.
constexpr char AttachedMenuProperty[] = "tamselAttachedMenu";

// A child of its button, so that it lives exactly as long as the button.
class ToggleRecord final : public QObject {
public:
    explicit ToggleRecord(QObject* button) : QObject(button) {}

    // None before the first closing, so that the first press finds no menu closed just now.
    std::optional<Clock> lastClosing;
    std::optional<Clock> barrier;
    bool open = false;
    bool pressedWhileOpen = false;
};

Clock Now(UiContext& context) { return context.Styles().Dispatcher().Clock().Now(); }

ToggleRecord& RecordOf(UiContext& context, QAbstractButton& button)
{
    if (auto* record = button.property(RecordProperty).value<QObject*>()) {
        return *static_cast<ToggleRecord*>(record);
    }
    auto* record = new ToggleRecord(&button);
    button.setProperty(RecordProperty, QVariant::fromValue(static_cast<QObject*>(record)));
    // Heard even when handled: the press that closes the menu may be taken by someone else.
    RoutedInput::Add(context, button, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [&context, record](QEvent& event, RoutedEvent&) {
            const bool left = static_cast<QMouseEvent&>(event).button() == Qt::LeftButton;
            record->pressedWhileOpen = left
                && (record->open || (record->lastClosing && Now(context) - *record->lastClosing < ClosedJustNow));
        },
        HandledEvents::Heard);
    RoutedInput::Add(context, button, RoutedKind::PointerReleased, RoutedPhase::Preview,
        [&context, record](QEvent&, RoutedEvent&) {
            if (record->pressedWhileOpen) {
                record->barrier = Now(context) + ReopenBarrier;
                record->pressedWhileOpen = false;
            }
        },
        HandledEvents::Heard);
    return *record;
}

void PopUpBelow(QMenu& menu, QWidget& anchor) { menu.popup(anchor.mapToGlobal(QPoint(0, anchor.height()))); }

}

bool MenuToggle::Open(UiContext& context, QMenu& menu, QWidget& anchor)
{
    auto* button = qobject_cast<QAbstractButton*>(&anchor);
    if (!button) {
        PopUpBelow(menu, anchor);
        return true;
    }
    ToggleRecord& record = RecordOf(context, *button);
    const Clock now = Now(context);
    if (record.barrier && now < *record.barrier) {
        record.barrier.reset();
        return false;
    }
    record.open = true;
    QObject::connect(&menu, &QMenu::aboutToHide, &record,
        [&context, &record] {
            record.open = false;
            record.lastClosing = Now(context);
        },
        Qt::SingleShotConnection);
    PopUpBelow(menu, anchor);
    return true;
}

void MenuToggle::Attach(QWidget& anchor, QMenu& menu)
{
    // Found among the anchor's children, so that a menu deleted elsewhere is simply gone.
    for (QMenu* earlier : anchor.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (earlier != &menu && earlier->property(AttachedMenuProperty).toBool()) {
            earlier->setProperty(AttachedMenuProperty, false);
            earlier->close();
            earlier->deleteLater();
        }
    }
    menu.setParent(&anchor, menu.windowFlags());
    menu.setProperty(AttachedMenuProperty, true);
}

}
