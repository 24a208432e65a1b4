// Key chords of the attached windows turned into commands.
#include "commands/AppCommands.h"

#include "commands/ChordMatch.h"
#include "commands/KeyQtRows.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/input/TextInputs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace Tamsel {
namespace {

// Press and release must give the same number, or a key would stay in the held set after it was
// let go.
std::int64_t HeldKeyOf(const QKeyEvent& event)
{
    // Qt's key changes with the layout and the modifiers between press and release; the place does not.
    if (event.nativeScanCode() != 0) {
        return event.nativeScanCode();
    }
    // The high bit keeps Qt keys apart from scan codes, which fit in 32 bits: key 0x41 becomes
    // 0x100000041.
    return (std::int64_t{1} << 32) | static_cast<std::uint32_t>(event.key());
}

// The key's receiver is the focused widget, or the window's focus when it has none.
bool ComposingField(const QWidget& window, const QWidget* receiver)
{
    const QWidget* start = receiver ? receiver : window.focusWidget();
    // Climbs through the parents, since the composing field may enclose the focused widget. The
    // window itself is tested last.
    for (const QWidget* widget = start; widget != nullptr; widget = widget->parentWidget()) {
        if (UField::Composing(widget)) {
            return true;
        }
        if (widget == &window) {
            break;
        }
    }
    return false;
}

}

// Follows a window's activation and closing for the service, and holds its key handlers there.
struct AppCommands::WindowWatch final : QObject {
    // Being a child of the window, the watch is deleted with it, and the service's QPointer to it
    // turns null.
    WindowWatch(AppCommands& service, QWidget& watched) : QObject(&watched), commands(service), window(watched)
    {
        watched.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window) {
            return false;
        }
        switch (event->type()) {
        case QEvent::WindowActivate: commands.Activated(window); break;
        case QEvent::WindowDeactivate: commands.Deactivated(); break;
        case QEvent::Close: commands.Closing(window); break;
        default: break;
        }
        // Only observes: the window still gets every event.
        return false;
    }

    AppCommands& commands;
    QWidget& window;
    std::vector<RoutedInput::Token> keyHandlers;
};

void AppCommands::Attach(QWidget& window)
{
    // No native menu on this platform.
    auto* watch = new WindowWatch(*this, window);
    // Drops the entries of windows already gone, so the list does not grow with every window
    // opened.
    std::erase_if(watches_, [](const QPointer<WindowWatch>& attached) { return attached.isNull(); });
    watches_.emplace_back(watch);
    // A window that is already active sends no new activation event for the watch to see.
    if (window.isActiveWindow()) {
        lastActive_ = &window;
    }
    QPointer<QWidget> target(&window);
    // Listens ahead of the widgets and also to handled events; KeyDown turns the handled ones away
    // itself.
    watch->keyHandlers.push_back(RoutedInput::Add(context_, window, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this, target](QEvent& event, RoutedEvent& routed) {
            if (target) {
                KeyDown(*target, static_cast<QKeyEvent&>(event), routed.Target, routed.Handled);
            }
        },
        HandledEvents::Heard));
    // Handled releases are needed too: a release missed here would leave its key held, and the
    // next press would look like a repeat.
    watch->keyHandlers.push_back(RoutedInput::Add(context_, window, RoutedKind::KeyUp, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent&) { KeyUp(static_cast<QKeyEvent&>(event)); }, HandledEvents::Heard));
}

void AppCommands::DetachWindows()
{
    // A window that goes first takes its watch and its handlers with it.
    for (const QPointer<WindowWatch>& watch : watches_) {
        if (watch) {
            // The handlers capture the service and their tokens live in the watch, so they are
            // removed before it is deleted.
            for (const RoutedInput::Token handler : watch->keyHandlers) {
                RoutedInput::Remove(handler);
            }
            delete watch.data();
        }
    }
    watches_.clear();
}

// The order decides who gets the key: a recording window, then Escape, then commands the owner
// consumes as unavailable, then the first available command. A key that none of them takes stays
// unhandled and goes on to the widgets.
void AppCommands::KeyDown(QWidget& window, QKeyEvent& event, const QWidget* receiver, bool& handled)
{
    if (handled || !window.isActiveWindow()) {
        return;
    }
    // Returns before the key is noted as held, so recording a chord leaves no trace in the held
    // set.
    if (std::any_of(recording_.begin(), recording_.end(), [&window](const QPointer<QWidget>& w) { return w == &window; })) {
        return;
    }
    // X11 marks the presses of a held key; a press of a key already held is one too.
    const bool repeat = !held_.insert(HeldKeyOf(event)).second || event.isAutoRepeat();

    const Key placed = KeyEvents::Physical(event.nativeScanCode());
    // On a non-Latin layout the key's place stands in for its letter, so chords written in Latin
    // letters still match.
    const Key logical =
        KeyEvents::NonLatin(event.key()) ? placed : KeyEvents::Logical(event.key(), event.modifiers());
    // Without a known place the logical key serves for both comparisons.
    const Key physical = placed != Key::None ? placed : logical;
    const std::int32_t modifiers = KeyEvents::Modifiers(event.modifiers());

    // A field in the middle of composing text keeps Escape for itself. When the owner has nothing
    // to cancel, Escape goes on as an ordinary chord.
    if (logical == Key::Escape && modifiers == 0 && !ComposingField(window, receiver) && owner_.CancelCommand(&window)) {
        handled = true;
        return;
    }
    // Tried over the whole table before any command runs, so a consumed chord cannot fall through
    // to another command sharing it.
    for (const AppCommand& command : Commands()) {
        if (ChordMatch::Matches(command, logical, physical, modifiers, false)
            && owner_.ConsumeUnavailableRecordShortcut(command, &window)) {
            handled = true;
            return;
        }
    }
    const AppCommand* found = Chord(window, logical, physical, modifiers);
    if (found == nullptr) {
        return;
    }
    // A copy, since the pointer leads into the command table and the owner is called before the
    // last use.
    const AppCommand command = *found;
    // Leaves the key to the text field, so it edits text and not canvas objects.
    if (command.Object && Field(window) != nullptr) {
        return;
    }
    if (!owner_.CanCommand(command, &window, true)) {
        return;
    }
    // A held key starts such a command once. Its repeats stay unhandled and pass on to the
    // widgets.
    if (repeat && !command.Repeat) {
        return;
    }
    // Set before the run, and kept whatever its outcome.
    handled = true;
    // Nobody waits: the dispatcher reports its own failures.
    Invoke(command.Id, &window, "key");
}

// Table order settles a shared chord: the first matching command that is available now wins, so an
// unavailable one does not block a later one.
const AppCommand* AppCommands::Chord(QWidget& window, Key logical, Key physical, std::int32_t modifiers) const
{
    for (const AppCommand& command : Commands()) {
        if (ChordMatch::Matches(command, logical, physical, modifiers, false) && owner_.CanCommand(command, &window, true)) {
            return &command;
        }
    }
    return nullptr;
}

void AppCommands::KeyUp(QKeyEvent& event)
{
    // X11 sends a held key's repeats as release and press pairs: the key is still down.
    if (event.isAutoRepeat()) {
        return;
    }
    // Works without a matching press too, as erasing an absent key does nothing.
    held_.erase(HeldKeyOf(event));
    // Panning ends on the real release of Space, not on the repeats filtered out above.
    if (event.key() == Qt::Key_Space) {
        owner_.EndPanning();
    }
}

void AppCommands::Activated(QWidget& window)
{
    lastActive_ = &window;
}

void AppCommands::Deactivated()
{
    owner_.EndPanning();
    // Waits for the next turn of the event loop: when focus moves between two of our windows, the
    // first is deactivated before the second is active, and the keys should stay held.
    QTimer::singleShot(0, qApp, [this, alive = std::weak_ptr<const bool>(alive_)] {
        if (!alive.expired()) {
            ClearHeldWhenNoWindow(true);
        }
    });
}

void AppCommands::Closing(QWidget& window)
{
    // Taken now, because the window may be deleted by the time the delayed part runs.
    QPointer<QWidget> closing(&window);
    QPointer<QWidget> owner(AdditionalWindows::OwnerOf(window));
    const bool wasLastActive = lastActive_ == &window;
    // Once the close has been carried out (or refused: the window still shows).
    QTimer::singleShot(0, qApp, [this, alive = std::weak_ptr<const bool>(alive_), closing, owner, wasLastActive] {
        // A null pointer means the window was deleted, which counts as closed.
        if (alive.expired() || (closing && closing->isVisible())) {
            return;
        }
        std::erase_if(recording_, [&closing](const QPointer<QWidget>& w) { return !w || w == closing; });
        if (wasLastActive) {
            // The owner window takes over as last active only if it still shows.
            lastActive_ = owner && owner->isVisible() ? owner : nullptr;
        }
        ClearHeldWhenNoWindow(false);
    });
}

// With activeToo, a visible window must also be active to keep the held keys. After a close, any
// visible window is enough.
void AppCommands::ClearHeldWhenNoWindow(bool activeToo)
{
    const auto windows = context_.Windows();
    const bool any = std::any_of(windows.begin(), windows.end(), [activeToo](const QWidget* window) {
        return window->isVisible() && (!activeToo || window->isActiveWindow());
    });
    if (!any) {
        held_.clear();
    }
}

// Key releases may go to the system dialog instead of our windows, so held keys, panning and
// gestures are all let go here.
void AppCommands::NativePanelBoundary()
{
    held_.clear();
    owner_.EndPanning();
    owner_.CancelGestures();
}

void AppCommands::AddRecordingWindow(QWidget& window)
{
    recording_.emplace_back(&window);
}

void AppCommands::RemoveRecordingWindow(QWidget& window)
{
    // Takes out every entry of the window, even if it was added twice, along with those of deleted
    // windows.
    std::erase_if(recording_, [&window](const QPointer<QWidget>& w) { return !w || w == &window; });
}

QWidget* AppCommands::Field(const QWidget& window)
{
    // Starts from the focused widget and stops after the window itself; with no focus the result
    // is null.
    for (QWidget* widget = window.focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (TextInputs::IsTextBox(widget)) {
            return widget;
        }
        if (widget == &window) {
            break;
        }
    }
    return nullptr;
}

}
