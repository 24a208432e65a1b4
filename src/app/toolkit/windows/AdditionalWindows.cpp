// Registrations of secondary windows and what they tell of the stack of open windows.
#include "toolkit/windows/AdditionalWindows.h"

#include "appearance/elements/UiBinding.h"
#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/WindowOpeningCheck.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Tamsel {
namespace {

// Bounds the walk in Topmost: if two windows were ever registered as each other's owner, the loop
// would end after 16 steps instead of running forever.
constexpr int MaxStackDepth = 16;

// Keyed by the window; an entry is dropped when its window is destroyed.
std::unordered_map<const QWidget*, AdditionalWindows::Registration>& Registrations()
{
    // An unordered_map keeps its elements in place when it grows, so a pointer from Find stays
    // good while other windows register, until its own entry is erased.
    static std::unordered_map<const QWidget*, AdditionalWindows::Registration> registrations;
    return registrations;
}

// Owner is a QPointer and turns null when the owner is destroyed, so a modal window without an
// owner, or one that has outlived it, does not count here. Visibility is not tested.
bool OpenModally(const QWidget* window)
{
    const auto* registration = AdditionalWindows::Find(window);
    return registration && registration->Modal && registration->Owner;
}

// The last visible registered window of the context that is open modally over the owner.
QWidget* ModalOver(const UiContext& context, const QWidget* owner)
{
    // Searched from the back, so of two visible modal windows over the same owner the later one in
    // the context's list wins. A null owner matches modal windows that have none.
    const auto windows = context.Windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        const auto* registration = AdditionalWindows::Find(*window);
        if ((*window)->isVisible() && registration && registration->Modal && registration->Owner == owner) {
            return *window;
        }
    }
    return nullptr;
}

void BringToFront(QWidget& window)
{
    window.raise();
    window.activateWindow();
}

// What a registered window does at each opening and change of visibility.
class RegisteredWindowWatch final : public QObject {
public:
    RegisteredWindowWatch(QWidget& window, std::string id)
        : QObject(&window)
        , window_(window)
        , id_(std::move(id))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_ || (event->type() != QEvent::Show && event->type() != QEvent::Hide)) {
            return false;
        }
        // Qt marks a widget visible before it sends Show, so Centre's visibility test passes here.
        // Centre does nothing unless PrepareCentring has cleared Centred, so a repeated Show does
        // not move the window again.
        if (event->type() == QEvent::Show) {
            AdditionalWindows::Centre(window_);
        }
        // The editor's toolbar button of these windows shows whether they are open.
        if (id_ == "templates" || id_ == "data") {
            const auto* registration = AdditionalWindows::Find(&window_);
            if (const UiBinding* button = registration->Context->Styles().Find("editor.toolbar." + id_)) {
                if (QWidget* view = button->View()) {
                    view->update();
                }
            }
        }
        return false;
    }

private:
    QWidget& window_;
    const std::string id_;
};

}

void AdditionalWindows::Initialize()
{
    // The application object must exist before the first call, because qApp becomes the parent
    // that deletes the check.
    static bool installed = false;
    if (!installed) {
        installed = true;
        new WindowOpeningCheck(qApp);
    }
}

void AdditionalWindows::Register(QWidget& window, UiContext& context, const std::string& id)
{
    // Registering a window again replaces its whole entry, owner and modal state included. The
    // entry is stored before the watch is made, since the watch looks it up on later events.
    Registrations()[&window] = Registration {.Context = &context, .Id = id, .Owner = nullptr, .Batch = nullptr};
    // The address serves only as a key and is not dereferenced, as the window is already being
    // destroyed. Erasing it also keeps a later window at the same address from inheriting the
    // entry.
    QObject::connect(&window, &QObject::destroyed, [key = &window] { Registrations().erase(key); });
    new RegisteredWindowWatch(window, id);
}

AdditionalWindows::Registration& AdditionalWindows::Registered(const QWidget& window)
{
    if (auto* registration = Find(&window)) {
        return *registration;
    }
    throw InvalidOperationError(std::string("Unregistered window: ") + window.metaObject()->className());
}

AdditionalWindows::Registration* AdditionalWindows::Find(const QWidget* window)
{
    const auto found = Registrations().find(window);
    return found == Registrations().end() ? nullptr : &found->second;
}

// With A open over the window and B open over A, the steps go window, A, B, and B is returned once
// nothing is found over it.
QWidget* AdditionalWindows::Topmost(const UiContext& context, QWidget* window)
{
    QWidget* current = window;
    for (int level = 0; level < MaxStackDepth; ++level) {
        QWidget* above = ModalOver(context, current);
        if (!above) {
            break;
        }
        current = above;
    }
    return current;
}

// Looks one level up only: with A over the owner and B over A, it is A that is raised.
bool AdditionalWindows::RaiseBlocker(const UiContext& context, const QWidget* owner)
{
    QWidget* blocker = ModalOver(context, owner);
    if (!blocker) {
        return false;
    }
    BringToFront(*blocker);
    return true;
}

QWidget* AdditionalWindows::CommandOwner(const UiContext& context)
{
    const auto windows = context.Windows();
    const auto last = [&windows](const auto& test) {
        const auto found = std::find_if(windows.rbegin(), windows.rend(), test);
        return found == windows.rend() ? nullptr : *found;
    };
    if (QWidget* active = last([](QWidget* w) { return w->isVisible() && w->isActiveWindow(); })) {
        return active;
    }
    if (QWidget* home = last([](QWidget* w) { return w->isVisible() && UiContext::WindowId(*w) == "home"; })) {
        return home;
    }
    const auto isEditor = [](QWidget* w) { return UiContext::WindowId(*w) == "editor"; };
    // Unlike the two searches before it, this one ignores visibility, so a hidden editor can be
    // the owner. The count of exactly one also guarantees that the find_if below has a result to
    // dereference.
    if (std::count_if(windows.begin(), windows.end(), isEditor) != 1) {
        throw InvalidOperationError("No window to own the command's dialog");
    }
    return *std::find_if(windows.begin(), windows.end(), isEditor);
}

bool AdditionalWindows::BlocksWindowCommand(const QWidget& window, const std::string& commandId)
{
    return OpenModally(&window) && (commandId == "close" || commandId == "minimize" || commandId == "fullscreen");
}

bool AdditionalWindows::HasMacModalChild(const QWidget&) { return false; }

QWidget* AdditionalWindows::OwnerOf(const QWidget& window)
{
    if (const auto* registration = Find(&window); registration && registration->Owner) {
        return registration->Owner;
    }
    // The parent may be a control inside a window, so window() climbs to the top-level widget that
    // holds it.
    return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}

void AdditionalWindows::ReturnToEditor(QWidget& editor)
{
    // An earlier close may take the windows over it along.
    std::vector<QPointer<QWidget>> windows;
    // Copying into QPointers keeps the loop independent of changes to the context's list while
    // windows close, and a window deleted meanwhile reads as null and is skipped.
    for (QWidget* window : Registered(editor).Context->Windows()) {
        windows.emplace_back(window);
    }
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (*window && OpenModally(*window)) {
            (*window)->close();
        }
    }
    BringToFront(editor);
}

void AdditionalWindows::ShowEditorRoot(QWidget& window)
{
    Registration& registration = Registered(window);
    if (registration.Id != "editor") {
        throw InvalidOperationError("Only the editor can be an independent primary window");
    }
    // Clears Centred before show(), so that the Show event centres the window again; false leaves
    // any owner out of this first placement. setParent hides the widget and would reset its window
    // flags if they were not passed back, so show() has to come last.
    PrepareCentring(registration, window, false);
    window.setParent(nullptr, window.windowFlags());
    window.show();
}

}
