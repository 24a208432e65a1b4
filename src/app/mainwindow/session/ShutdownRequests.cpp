// The desktop's requests to end the program, each turned into the window's quit sequence on the UI
// thread.
#include "mainwindow/session/ShutdownRequests.h"

#include "mainwindow/TamselShell.h"
#include "platform/TerminationSignal.h"
#include "toolkit/context/ExceptionFence.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QSocketNotifier>

#include <iostream>

namespace Tamsel {

ShutdownRequests::ShutdownRequests(TamselShell& shell)
    : shell_(&shell)
{
#if QT_CONFIG(sessionmanager)
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (Commit(manager.allowsInteraction())) {
            manager.cancel();
        }
    });
#endif
}

ShutdownRequests::~ShutdownRequests() = default;

void ShutdownRequests::HearTerminationSignal()
{
    if (termination_) {
        return;
    }
    termination_ = std::make_unique<QSocketNotifier>(
        Orvane::Platform::TerminationSignal::Watch(), QSocketNotifier::Read);
    connect(termination_.get(), &QSocketNotifier::activated, this, [this] {
        if (Orvane::Platform::TerminationSignal::Take()) {
            EndUnattended();
        }
    });
}

bool ShutdownRequests::Commit(bool interactionAllowed)
{
    if (!shell_ || shell_->QuitFinished()) {
        return false;
    }
    if (!interactionAllowed) {
        EndUnattended();
        return false;
    }
    // Posted: the session manager's call returns before the first dialog of the quit opens.
    QMetaObject::invokeMethod(this, [this] {
        if (shell_) {
            ExceptionFence::Guard(shell_->Context(), shell_.data(), shell_->RequestPlatformQuit());
        }
    }, Qt::QueuedConnection);
    return true;
}

void ShutdownRequests::EndUnattended()
{
    if (ending_ || !shell_) {
        return;
    }
    ending_ = true;
    ExceptionFence::Guard(shell_->Context(), shell_.data(), KeepAndExit());
}

QCoro::Task<> ShutdownRequests::KeepAndExit()
{
    const QPointer<ShutdownRequests> alive(this);
    const bool kept = co_await shell_->QuitUnattended();
    if (!alive) {
        co_return;
    }
    ending_ = false;
    if (!kept) {
        // Left running: the tabs are not lost, and the window says why.
        std::cerr << "Ziver Quorin: the open tabs could not be kept for the next start: "
                  << (shell_ ? shell_->ErrorText().toStdString() : std::string()) << std::endl;
        co_return;
    }
    // After the window's posted closing; other windows that stay open do not hold the program.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}
