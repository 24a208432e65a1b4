// The shortcuts window opened from the editor: one at a time, over the window that asked when it
// is shown, with its session kept for the next one of the run.
#include "mainwindow/commands/ShortcutWindowHost.h"

#include "mainwindow/ShellServices.h"
#include "shortcuts/ShortcutWindow.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

namespace Tamsel {

ShortcutWindowHost::ShortcutWindowHost(ShellServices& services)
    : services_(services)
{
}

QCoro::Task<> ShortcutWindowHost::Show(QWidget* window)
{
    if (open_) {
        open_->Window().raise();
        open_->Window().activateWindow();
        co_return;
    }
    auto* shortcuts = new ShortcutWindow(services_.Commands(), services_.Context(), session_);
    open_ = shortcuts;
    QWidget* owner = window != nullptr && window->isVisible() ? window : &services_.Window();
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    try {
        ShortcutSessionState kept = co_await ShortcutWindow::Open(shortcuts, owner);
        if (!alive.expired()) {
            session_ = std::move(kept);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    open_ = nullptr;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool ShortcutWindowHost::FocusSearch()
{
    if (!open_) {
        return false;
    }
    open_->Window().activateWindow();
    open_->SearchField().setFocus(Qt::ShortcutFocusReason);
    return true;
}

}
