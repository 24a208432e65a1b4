// The desktop's requests to end the program, each turned into the window's quit sequence on the UI
// thread.
#include "mainwindow/session/ShutdownRequests.h"

#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/ShellServices.h"
#include "platform/processes/TerminationSignal.h"
#include "toolkit/context/ExceptionFence.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <iostream>

namespace Tamsel {

ShutdownRequests::ShutdownRequests(ShellServices& window, QuitSequence& quit)
    : window_(&window.Window())
    , services_(window)
    , quit_(quit)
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
    if (!window_ || quit_.Finished()) {
        return false;
    }
    if (!interactionAllowed) {
        EndUnattended();
        return false;
    }
    // Posted: the session manager's call returns before the first dialog of the quit opens.
    QMetaObject::invokeMethod(this, [this] {
        if (window_) {
            ExceptionFence::Guard(services_.Context(), window_.data(), quit_.RequestFromPlatform());
        }
    }, Qt::QueuedConnection);
    return true;
}

void ShutdownRequests::EndUnattended()
{
    if (ending_ || !window_) {
        return;
    }
    ending_ = true;
    ExceptionFence::Guard(services_.Context(), window_.data(), KeepAndExit());
}

QCoro::Task<> ShutdownRequests::KeepAndExit()
{
    const QPointer<ShutdownRequests> alive(this);
    const bool kept = co_await quit_.Unattended();
    if (!alive) {
        co_return;
    }
    ending_ = false;
    if (!kept) {
        // Left running: the tabs are not lost, and the window says why.
        std::cerr << "Ziver Quorin: the open tabs could not be kept for the next start: "
                  << (window_ ? services_.ErrorText().toStdString() : std::string()) << std::endl;
        co_return;
    }
    // After the window's posted closing; other windows that stay open do not hold the program.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}
