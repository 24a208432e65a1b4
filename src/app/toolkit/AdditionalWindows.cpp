// Registrations of secondary windows and their modal showing.
#include "toolkit/AdditionalWindows.h"

#include "core/TamselError.h"
#include "toolkit/UiContext.h"

#include <QFuture>

#include <qcoro/qcorofuture.h>

#include <unordered_map>

namespace Tamsel {
namespace {

constexpr int MaxStackDepth = 16;

// Keyed by the window; an entry is dropped when its window is destroyed.
std::unordered_map<const QWidget*, AdditionalWindows::Registration>& Registrations()
{
    static std::unordered_map<const QWidget*, AdditionalWindows::Registration> registrations;
    return registrations;
}

AdditionalWindows::Registration* Find(const QWidget* window)
{
    const auto found = Registrations().find(window);
    return found == Registrations().end() ? nullptr : &found->second;
}

// The last visible registered window of the context that is open modally over the owner.
QWidget* ModalOver(const UiContext& context, const QWidget* owner)
{
    const auto windows = context.Windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        const auto* registration = Find(*window);
        if ((*window)->isVisible() && registration && registration->Modal && registration->Owner == owner) {
            return *window;
        }
    }
    return nullptr;
}

}

void AdditionalWindows::Register(QWidget& window, UiContext& context, const std::string& id)
{
    Registrations()[&window] = Registration {.Context = &context, .Id = id, .Owner = nullptr, .Modal = false};
    QObject::connect(&window, &QObject::destroyed, [key = &window] { Registrations().erase(key); });
}

AdditionalWindows::Registration& AdditionalWindows::Registered(const QWidget& window)
{
    if (auto* registration = Find(&window)) {
        return *registration;
    }
    throw InvalidOperationError(std::string("Unregistered window: ") + window.metaObject()->className());
}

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

bool AdditionalWindows::RaiseBlocker(const UiContext& context, const QWidget* owner)
{
    QWidget* blocker = ModalOver(context, owner);
    if (!blocker) {
        return false;
    }
    blocker->raise();
    blocker->activateWindow();
    return true;
}

QCoro::Task<std::optional<std::string>> AdditionalWindows::OpenAdditionalDialog(
    std::unique_ptr<DialogWindow> dialog, QWidget* owner)
{
    Registration& registration = Registered(*dialog);
    if (owner == dialog.get() || (owner && Registered(*owner).Context != registration.Context)) {
        throw InvalidOperationError("Invalid supplemental window owner");
    }
    if (RaiseBlocker(*registration.Context, owner)) {
        co_return std::nullopt;
    }

    registration.Modal = true;
    registration.Owner = owner;
    // Over its owner, which also owns it from now on; without one it deletes itself below.
    QPointer<DialogWindow> shown = dialog.release();
    shown->setParent(owner, shown->windowFlags());
    shown->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    const QFuture<std::optional<std::string>> closed = shown->WhenClosed();
    shown->show();
    const std::optional<std::string> result = co_await closed;

    // An owner that went away took the dialog and its registration with it.
    if (shown) {
        Registration& after = Registered(*shown);
        after.Modal = false;
        after.Owner = nullptr;
        shown->deleteLater();
    }
    co_return result;
}

}
