// The one quit sequence behind closing the window, the commands "quit" and "quit-keep" and the
// desktop's shutdown requests: refused while busy, the input modes and pending input settled, each
// changed tab asked about or every tab kept for the next start, then the exit marker and the
// windows closed.
#include "mainwindow/session/QuitSequence.h"

#include "canvas/PaperCanvas.h"
#include "commands/AppCommands.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/PendingInspectorInput.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/output/LabelOutput.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/tabs/TabRow.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/ImeComposing.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace Tamsel {

namespace {

constexpr const char* QuitBusyMessage = "Программа занята. Дождитесь окончания операции и закройте её ещё раз.";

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

QuitSequence::QuitSequence(ShellServices& services, QuitRecovery& recovery, Parts parts)
    : services_(services)
    , recovery_(recovery)
    , parts_(parts)
{
}

QCoro::Task<> QuitSequence::Request(bool keep)
{
    const std::weak_ptr<const bool> alive = alive_;
    if (running_ == 0) {
        co_await parts_.Pictures.StopPdfForQuit();
        if (alive.expired()) {
            co_return;
        }
    }
    const bool busy = services_.Busy();
    if (busy && running_ == 0) {
        services_.ShowErrorLine(QString::fromStdString(UiLanguage::Text(QuitBusyMessage)));
    }
    // A composition ends on the user's next key; the close is then asked again.
    if (running_ > 0 || finished_ || busy || FieldComposing()) {
        co_return;
    }
    ++running_;
    services_.ShowErrorLine({});
    const QuitCloseGuard guard(services_.Window());
    std::exception_ptr failure;
    try {
        if (co_await Settle(keep) && !alive.expired()) {
            Finish(keep);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    --running_;
    services_.Error(failure);
}

QCoro::Task<bool> QuitSequence::Settle(bool keep)
{
    services_.Canvas().Cancel();
    parts_.Layers.CancelDrag();
    const std::weak_ptr<const bool> alive = alive_;
    if (!co_await parts_.Output.SettlePrintersForQuit() || alive.expired()) {
        co_return false;
    }
    if (!keep) {
        if (!co_await parts_.Tabs.ResolveAll() || alive.expired()
            || !co_await Dialogs::ResolveDraft(services_.Context(), &services_.Window()) || alive.expired()) {
            co_return false;
        }
        co_return co_await Recovery().FinishOnQuit();
    }
    if (!parts_.Typing.End(false) || !co_await services_.ResolveInspectorDraft() || alive.expired()
        || !co_await Dialogs::ResolveDraft(services_.Context(), &services_.Window()) || alive.expired()) {
        co_return false;
    }
    co_await Recovery().WriteForKeep();
    co_return !alive.expired();
}

void QuitSequence::Finish(bool keep)
{
    Recovery().StopTimer();
    if (Recovery().ExitMarkerAllowed()) {
        Recovery().MarkExit(keep ? "keep" : "quit");
    }
    finished_ = true;
    parts_.Tabs.Release();
    QWidget* window = &services_.Window();
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            other->close();
        }
    }
    // Posted: Qt drops a close asked for inside the window's own closing event, which is where a
    // click on the close button or the window manager's request runs this.
    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
}

QCoro::Task<> QuitSequence::RequestFromPlatform()
{
    if (finished_) {
        co_return;
    }
    QWidget* owner = nullptr;
    for (QWidget* window : services_.Context().Windows()) {
        if (window->isVisible() && (owner == nullptr || window->isActiveWindow())) {
            owner = window;
            if (window->isActiveWindow()) {
                break;
            }
        }
    }
    if (owner == nullptr) {
        services_.ShowEditor();
        owner = &services_.Window();
    }
    if (services_.Commands().Can("quit", owner)) {
        co_await services_.Commands().Invoke("quit", owner, "route");
    }
}

QCoro::Task<bool> QuitSequence::Unattended()
{
    if (finished_) {
        co_return true;
    }
    const std::weak_ptr<const bool> alive = alive_;
    ++running_;
    std::exception_ptr failure;
    try {
        co_await parts_.Pictures.StopPdfForQuit();
        if (alive.expired()) {
            co_return true;
        }
        services_.Canvas().Cancel();
        parts_.Layers.CancelDrag();
        // Nobody can answer: typed text and valid typed values go into the kept tab, as a save takes
        // them; what cannot be applied stays out.
        parts_.Typing.End(false);
        PendingInspectorInput& input = parts_.Inspector.Input();
        if (input.Pending() && input.Valid()) {
            input.Apply();
        }
        co_await Recovery().WriteForKeep();
        if (!alive.expired()) {
            Finish(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return true;
    }
    --running_;
    services_.Error(failure);
    co_return !failure;
}

bool QuitSequence::FieldComposing()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && ImeComposing::In(window->focusWidget())) {
            return true;
        }
    }
    return false;
}

void QuitSequence::SetRecovery(std::unique_ptr<QuitRecovery> recovery)
{
    recoveryOverride_ = std::move(recovery);
}

QuitRecovery& QuitSequence::Recovery()
{
    return recoveryOverride_ ? *recoveryOverride_ : recovery_;
}

}
