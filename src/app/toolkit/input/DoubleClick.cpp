// The double-press detector over the routed input's preview phase.
#include "toolkit/input/DoubleClick.h"

#include "toolkit/context/UiDispatcher.h"
#include "toolkit/input/RoutedInput.h"

#include <QMouseEvent>
#include <QWidget>

#include <chrono>
#include <cstdlib>

namespace Tamsel {
namespace {

// Both limits are exclusive, and the distance is taken per axis: 499 ms with an offset of (4, 4)
// pairs, while 500 ms or an offset of (5, 0) does not.
constexpr auto PairTime = std::chrono::milliseconds(500);
constexpr int PairDistance = 5;
constexpr Qt::KeyboardModifiers Held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}

std::optional<DoubleClick::Press>& DoubleClick::Last()
{
    static std::optional<Press> last;
    return last;
}

std::shared_ptr<UiClock>& DoubleClick::Clock()
{
    static std::shared_ptr<UiClock> clock = UiClock::System();
    return clock;
}

void DoubleClick::UseClock(std::shared_ptr<UiClock> clock)
{
    // A null clock brings the system clock back.
    Clock() = clock ? std::move(clock) : UiClock::System();
}

void DoubleClick::Attach(UiContext& context, QWidget& control, std::function<bool()> acted, std::function<void()> afterwards)
{
    // The handler may run when the control is already gone, so it holds a guarded pointer and
    // tests it first. The context is held by plain reference and must outlive the handler.
    QPointer<QWidget> self = &control;
    RoutedInput::Add(
        context, control, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [&context, self, acted = std::move(acted), afterwards = std::move(afterwards)](QEvent& event, RoutedEvent& routed) {
            auto& press = static_cast<QMouseEvent&>(event);
            if (!self || (press.modifiers() & Held) || !(press.buttons() & Qt::LeftButton)) {
                // Returning here leaves the stored press as it was, so an ignored press neither
                // starts nor breaks a pair.
                return;
            }
            QWidget* window = self->window();
            // Window coordinates let two presses pair even when they land on different child
            // widgets.
            const QPoint position = window->mapFromGlobal(press.globalPosition()).toPoint();
            const UiClock::TimePoint now = Clock()->Now();
            std::optional<Press>& last = Last();
            const bool paired = last && last->Window == window && now - last->At < PairTime
                && std::abs(position.x() - last->Position.x()) < PairDistance
                && std::abs(position.y() - last->Position.y()) < PairDistance;
            if (event.type() != QEvent::MouseButtonDblClick && !paired) {
                // A press that comes too late starts a new pair: with presses at 0, 600 and 1000
                // ms, the second replaces the first and the third pairs with it.
                last = Press {now, position, window};
                return;
            }
            // Cleared whatever `acted` answers, so a quick third press does not pair with the
            // second.
            last.reset();
            if (acted && acted()) {
                routed.Handled = true;
                event.accept();
                if (afterwards) {
                    // Posted rather than called, so it runs after this press has finished its
                    // route.
                    UiDispatcher::Application().Post(UiPriority::Normal, context, self, afterwards);
                }
            }
        },
        HandledEvents::Heard);
}

}
