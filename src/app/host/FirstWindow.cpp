// The first window of the UI.
#include "host/FirstWindow.h"

#include "appcore/updates/ProgramUpdates.h"
#include "host/StartWindow.h"
#include "host/StartWindowHandOver.h"
#include "host/StartupFailureWindow.h"
#include "output/AutomationTimer.h"
#include "toolkit/WindowOpeningCheck.h"

#include <QMetaObject>

namespace Tamsel {

FirstWindow::FirstWindow(const StartupOutcome& outcome, ExternalOpen& handOver, std::function<void()> registerTypes)
{
    if (outcome.failure) {
        window_ = CreateStartupFailureWindow(outcome.failure);
        WindowOpeningCheck::MarkStartupWindow(*window_);
        window_->show();
        return;
    }
    auto start = CreateStartWindow();
    handOverWindow_ = std::make_unique<StartWindowHandOver>(*start);
    window_ = std::move(start);
    window_->show();
    // Queued: it runs once the event loop has shown the window.
    QMetaObject::invokeMethod(
        window_.get(),
        [&handOver, window = handOverWindow_.get(), registerTypes = std::move(registerTypes)] {
            handOver.Ready(*window, registerTypes);
            ProgramUpdates::CheckAtStart();
        },
        Qt::QueuedConnection);
    automation_ = std::make_unique<AutomationTimer>();
    automation_->Start();
}

FirstWindow::~FirstWindow() = default;

}
