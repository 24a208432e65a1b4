// The shortcuts window opened from the editor: one at a time, over the window that asked when it
// is shown, with its session kept for the next one of the run.
#include "mainwindow/TamselShell.h"

#include "shortcuts/ShortcutWindow.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

namespace Tamsel {

QCoro::Task<> TamselShell::ShowShortcuts(QWidget* window)
{
    if (shortcuts_) {
        shortcuts_->Window().raise();
        shortcuts_->Window().activateWindow();
        co_return;
    }
    auto* shortcuts = new ShortcutWindow(*commands_, context_, shortcutSession_);
    shortcuts_ = shortcuts;
    QWidget* owner = window != nullptr && window->isVisible() ? window : this;
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    try {
        ShortcutSessionState kept = co_await ShortcutWindow::Open(shortcuts, owner);
        if (!alive.expired()) {
            shortcutSession_ = std::move(kept);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    shortcuts_ = nullptr;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool TamselShell::FocusShortcutSearch()
{
    if (!shortcuts_) {
        return false;
    }
    shortcuts_->Window().activateWindow();
    shortcuts_->SearchField().setFocus(Qt::ShortcutFocusReason);
    return true;
}

}
