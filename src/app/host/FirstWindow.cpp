// The first window of the UI.
#include "host/FirstWindow.h"

#include "appcore/host/start/HungCopy.h"
#include "appcore/updates/ProgramUpdates.h"
#include "core/services/TamselError.h"
#include "host/startup/HungCopyWindow.h"
#include "host/ShellHandOver.h"
#include "host/startup/StartupErrorWindow.h"
#include "mainwindow/session/ShutdownRequests.h"
#include "datapanel/DataPanel.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/start/HomeStart.h"
#include "output/AutomationTimer.h"
#include "toolkit/context/ExceptionFence.h"

#include <QMetaObject>

#include <chrono>

namespace Tamsel {

namespace {

// Chooses and shows the window the program starts with. A recorded failure is rethrown to learn
// its kind and leads to the hung-copy or the error window, and nothing else is set up. Otherwise
// the editor is built, its hand-over and shutdown helpers are attached, and the work that needs an
// open window is queued for the event loop.
bool IsHungCopy(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError& error) {
        return error.Code() == "HUNG_COPY";
    } catch (...) {
        return false;
    }
}

std::unique_ptr<QWidget> StartupFailureWindow(
    const StartupOutcome& outcome, ExternalOpen& handOver, const std::string& theme)
{
    if (!IsHungCopy(outcome.failure)) {
        return StartupErrorWindow::Create(outcome.failure, theme);
    }
    HungCopy::WindowActions actions;
    // The hand-over is captured by reference, so it must outlive this window.
    actions.askAgain = [&handOver](const std::string& path) { return handOver.Ask(path, std::chrono::seconds(5)); };
    actions.startAgain = HungCopy::StartAgain;
    return HungCopy::Create(outcome.hungCopyArguments, std::move(actions), theme);
}

}

FirstWindow::FirstWindow(const StartupOutcome& outcome, ExternalOpen& handOver, const std::string& theme,
    std::function<void()> registerTypes)
{
    if (outcome.failure) {
        window_ = StartupFailureWindow(outcome, handOver, theme);
        window_->show();
        // The hand-over window and the shutdown requests stay null on this path.
        return;
    }
    auto shell = std::make_unique<TamselShell>(theme);
    // Taken before the shell moves into window_; the object itself stays in place, so the
    // reference holds.
    TamselShell& editor = *shell;
    handOverWindow_ = std::make_unique<ShellHandOver>(*shell);
    shutdown_ = std::make_unique<ShutdownRequests>(*shell, shell->Quit());
    shutdown_->HearTerminationSignal();
    window_ = std::move(shell);
    window_->show();
    // Queued: it runs once the event loop has shown the window.
    QMetaObject::invokeMethod(
        window_.get(),
        [&handOver, &editor, window = handOverWindow_.get(), registerTypes = std::move(registerTypes)] {
            handOver.Ready(*window, registerTypes);
            ProgramUpdates::CheckAtStart();
            ExceptionFence::Guard(editor.Context(), &editor, editor.Start().ShowStart());
            // It waits for the crash-recovery offer and any command the start runs.
            editor.Data().AskLibraryRecovery();
        },
        Qt::QueuedConnection);
    // Before the settings block or the data panel would start it: the print verb waits on it.
    editor.Automation().StartAutomation();
}

// Defined here because the header only declares ShutdownRequests, and unique_ptr needs the full
// type to delete it. Members end in reverse order, so both helpers go before the window they refer
// to.
FirstWindow::~FirstWindow() = default;

}
