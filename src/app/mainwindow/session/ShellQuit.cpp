// The one quit sequence behind closing the window, the commands "quit" and "quit-keep" and the
// desktop's shutdown requests: refused while busy, the input modes and pending input settled, each
// changed tab asked about or every tab kept for the next start, then the exit marker and the
// windows closed.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "commands/AppCommands.h"
#include "editor/DocumentSession.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/output/LabelOutput.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/ImeComposing.h"

#include <QApplication>
#include <QMetaObject>

namespace Tamsel {

namespace {

constexpr const char* QuitBusyMessage = "Программа занята. Дождитесь окончания операции и закройте её ещё раз.";

// Recovery as the window itself keeps it.
class ShellQuitRecovery final : public QuitRecovery {
public:
    explicit ShellQuitRecovery(TamselShell& shell) : shell_(shell) {}

    QCoro::Task<bool> FinishOnQuit() override { return shell_.FinishRecoveryOnQuit(); }
    QCoro::Task<> WriteForKeep() override { return shell_.WriteRecoveryForKeep(); }
    void StopTimer() override { shell_.StopRecoveryTimer(); }
    bool ExitMarkerAllowed() const override { return shell_.ExitMarkerAllowed(); }
    void MarkExit(const std::string& kind) override { shell_.MarkExit(kind); }

private:
    TamselShell& shell_;
};

// While a quit asks its questions, a second close of the window is dropped before the dialogs
// over it hear it: they would take the owner's closing as their own cancel.
class QuitCloseGuard final : public QObject {
public:
    explicit QuitCloseGuard(QWidget& window) : window_(&window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    const QWidget* window_;
};

}

QCoro::Task<> TamselShell::RequestQuit()
{
    return RequestQuit(false);
}

QCoro::Task<> TamselShell::RequestQuit(bool keep)
{
    const std::weak_ptr<const bool> alive = alive_;
    if (quitsRunning_ == 0) {
        co_await pictures_->StopPdfForQuit();
        if (alive.expired()) {
            co_return;
        }
    }
    if (busy_ && quitsRunning_ == 0) {
        ShowStatusError(QString::fromStdString(UiLanguage::Text(QuitBusyMessage)));
    }
    // A composition ends on the user's next key; the close is then asked again.
    if (quitsRunning_ > 0 || closeAllowed_ || busy_ || FieldComposing()) {
        co_return;
    }
    ++quitsRunning_;
    ShowStatusError({});
    const QuitCloseGuard guard(*this);
    std::exception_ptr failure;
    try {
        if (co_await SettleForQuit(keep) && !alive.expired()) {
            FinishQuit(keep);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    --quitsRunning_;
    Error(failure);
}

QCoro::Task<bool> TamselShell::SettleForQuit(bool keep)
{
    canvas_->Cancel();
    CancelLayerDrag();
    const std::weak_ptr<const bool> alive = alive_;
    if (!co_await output_->SettlePrintersForQuit() || alive.expired()) {
        co_return false;
    }
    if (!keep) {
        if (!co_await tabs_->ResolveAll() || alive.expired() || !co_await Dialogs::ResolveDraft(context_, this)
            || alive.expired()) {
            co_return false;
        }
        co_return co_await Recovery().FinishOnQuit();
    }
    if (!typing_->End(false) || !co_await ResolveInspectorDraft() || alive.expired()
        || !co_await Dialogs::ResolveDraft(context_, this) || alive.expired()) {
        co_return false;
    }
    co_await Recovery().WriteForKeep();
    co_return !alive.expired();
}

void TamselShell::FinishQuit(bool keep)
{
    Recovery().StopTimer();
    if (Recovery().ExitMarkerAllowed()) {
        Recovery().MarkExit(keep ? "keep" : "quit");
    }
    closeAllowed_ = true;
    tabs_->Release();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            window->close();
        }
    }
    // Posted: Qt drops a close asked for inside the window's own closing event, which is where a
    // click on the close button or the window manager's request runs this.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

QCoro::Task<> TamselShell::RequestPlatformQuit()
{
    if (closeAllowed_) {
        co_return;
    }
    QWidget* owner = nullptr;
    for (QWidget* window : context_.Windows()) {
        if (window->isVisible() && (owner == nullptr || window->isActiveWindow())) {
            owner = window;
            if (window->isActiveWindow()) {
                break;
            }
        }
    }
    if (owner == nullptr) {
        ShowEditor();
        owner = this;
    }
    if (commands_->Can("quit", owner)) {
        co_await commands_->Invoke("quit", owner, "route");
    }
}

QCoro::Task<bool> TamselShell::QuitUnattended()
{
    if (closeAllowed_) {
        co_return true;
    }
    const std::weak_ptr<const bool> alive = alive_;
    ++quitsRunning_;
    std::exception_ptr failure;
    try {
        co_await pictures_->StopPdfForQuit();
        if (alive.expired()) {
            co_return true;
        }
        canvas_->Cancel();
        CancelLayerDrag();
        // Nobody can answer: typed text and valid typed values go into the kept tab, as a save takes
        // them; what cannot be applied stays out.
        typing_->End(false);
        if (InspectorInput().Pending() && InspectorInput().Valid()) {
            InspectorInput().Apply();
        }
        co_await Recovery().WriteForKeep();
        if (!alive.expired()) {
            FinishQuit(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return true;
    }
    --quitsRunning_;
    Error(failure);
    co_return !failure;
}

bool TamselShell::FieldComposing()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && ImeComposing::In(window->focusWidget())) {
            return true;
        }
    }
    return false;
}

void TamselShell::SetQuitRecovery(std::unique_ptr<QuitRecovery> recovery)
{
    quitRecovery_ = std::move(recovery);
}

QuitRecovery& TamselShell::Recovery()
{
    if (!quitRecovery_) {
        quitRecovery_ = std::make_unique<ShellQuitRecovery>(*this);
    }
    return *quitRecovery_;
}

}
