// The window side of a direct print run.
#include "printqueue/DirectPrintProgress.h"

#include "appcore/direct/DirectPrintSending.h"
#include "appcore/direct/DirectPrintWatch.h"
#include "appcore/direct/DirectPrintWording.h"
#include "appcore/printing/PrintJournal.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/printing/ZiverPrinterTransports.h"
#include "appcore/work/ProgramWorkers.h"
#include "appcore/route/CatalogPrinters.h"
#include "localization/R.h"
#include "printqueue/DirectPrintDialogs.h"
#include "printqueue/PrinterWatches.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace Tamsel {

namespace {

// Completes when the dialog does, keeping its failure for the waiter.
QCoro::Task<> Capture(QCoro::Task<> dialog, std::exception_ptr& failure)
{
    try {
        co_await std::move(dialog);
    } catch (...) {
        failure = std::current_exception();
    }
}

// Waits in a nested event loop until the dialog has closed and raises its failure here (a failing
// task given to QCoro::waitFor itself would leave the loop waiting).
void WaitFor(QCoro::Task<> dialog)
{
    std::exception_ptr failure;
    QCoro::waitFor(Capture(std::move(dialog), failure));
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Lost, shown from the event loop with no caller to take its failure: the failure is told in a message.
QCoro::Task<> LostUnattended(UiContext& context, QPointer<QWidget> owner, bool nothingLeft)
{
    std::optional<std::string> failure;
    try {
        co_await DirectPrintProgress::Lost(context, owner, nothingLeft);
    } catch (const std::exception& error) {
        failure = R::Error(error);
    }
    if (failure && owner) {
        try {
            co_await Dialogs::Message(context, owner, *failure, std::nullopt, "Понятно");
        } catch (const std::exception& error) {
            qWarning("The lost-printer dialog failed: %s", error.what());
        }
    }
}

}

void DirectPrintProgress::OnUiThread(const std::function<void()>& work)
{
    if (QThread::currentThread() == qApp->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}

DirectPrintProgress::Result DirectPrintProgress::Run(UiContext& context, QWidget* owner,
    const ZiverPrinterRoute& route, Commands commands, const DirectPrintScenes::SceneOf& scene, bool identical)
{
    commands.Label = DirectPrintScenes::Label(route, scene, &DirectPrintProgress::OnUiThread);
    commands.Batch = identical ? DirectPrintScenes::Batch(route, scene, &DirectPrintProgress::OnUiThread)
                               : decltype(commands.Batch) {};
    return RunCommands(context, owner, route, std::move(commands));
}

DirectPrintProgress::Result DirectPrintProgress::RunCommands(
    UiContext& context, QWidget* owner, const ZiverPrinterRoute& route, Commands commands)
{
    // The run's own stop: the caller's token or the progress dialog's stop button.
    std::stop_source stop;
    const std::stop_callback linked(commands.Stop, [&stop] { stop.request_stop(); });

    // The sender's notices reach the window on the UI thread, once it may be gone.
    std::weak_ptr<DirectPrintProgressDialog> dialog;
    std::shared_ptr<DirectPrintProgressDialog> ownedDialog;
    if (!commands.Quiet) {
        ownedDialog
            = std::make_shared<DirectPrintProgressDialog>(context, owner, commands.Total, [&stop] { stop.request_stop(); });
        dialog = ownedDialog;
        ownedDialog->Show();
    }

    DirectPrintRequest request {.Route = route};
    request.Commands.Total = commands.Total;
    request.Commands.Label = std::move(commands.Label);
    request.Commands.Batch = std::move(commands.Batch);
    request.Commands.Stop = stop.get_token();
    request.Commands.JobPrefix = commands.JobPrefix;
    request.Commands.Offset = commands.Offset;
    request.Commands.Attempt = std::move(commands.Attempt);
    request.Commands.Status = [status = commands.Status, dialog](std::int64_t first, std::int64_t last) {
        if (status) {
            status(first, last);
        }
        QMetaObject::invokeMethod(qApp, [dialog, first, last] {
            if (const auto shown = dialog.lock()) {
                shown->ShowBatch(first, last);
            }
        }, Qt::QueuedConnection);
    };
    request.Progress = [progress = commands.Progress, dialog](std::int32_t shown) {
        if (progress) {
            progress(shown);
        }
        QMetaObject::invokeMethod(qApp, [dialog, shown] {
            if (const auto window = dialog.lock()) {
                window->ShowHanded(shown);
            }
        }, Qt::QueuedConnection);
    };
    request.Tally = commands.Tally;
    request.Transport = ZiverPrinterTransports::Create();
    request.Journal = PrintJournal::OfProfile();
    request.Catalog = std::make_shared<CatalogPrinters>();
    const auto transport = request.Transport;
    const auto catalog = request.Catalog;

    // The window stays live while the worker sends: it builds the scenes the worker asks for.
    std::optional<DirectPrintSent> sent;
    std::exception_ptr failure;
    QEventLoop loop;
    // The run heeds its own stop (the dialog's), not the workers': it is waited for right here.
    const std::future<void> worker = ProgramWorkers::Threads().Submit([&](std::stop_token) {
        try {
            sent = DirectPrintSending::Send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.wait();
    ownedDialog.reset();
    if (failure) {
        std::rethrow_exception(failure);
    }

    if (sent->Lost && !commands.Quiet) {
        WaitFor(Lost(context, owner, sent->NothingLeft));
    }
    if (sent->Watch) {
        Watch(context, owner, route, transport, catalog, *sent->Watch);
    }
    // A lost printer has had its own dialog: the run ends after it.
    if (sent->Result.Problem && !sent->Lost && !commands.Quiet) {
        WaitFor(Stopped(context, owner, sent->Result.Handed, commands.Total, *sent->Result.Problem));
    }
    return sent->Result;
}

void DirectPrintProgress::Watch(UiContext& context, QWidget* owner, const ZiverPrinterRoute& route,
    std::shared_ptr<SpoolerRawTransport> transport, std::shared_ptr<const PrinterCatalogView> catalog,
    std::chrono::system_clock::duration duration)
{
    PrinterWatches::Start([context = &context, owner = QPointer<QWidget>(owner), route,
                              transport = std::move(transport), catalog = std::move(catalog),
                              duration](std::stop_token stop) {
        const auto sleep = [stop](std::chrono::system_clock::duration pause) {
            std::mutex lock;
            std::condition_variable_any never;
            std::unique_lock guard(lock);
            never.wait_for(guard, stop, pause, [] { return false; });
        };
        std::optional<bool> nothingLeft;
        try {
            nothingLeft = DirectPrintWatch::Run(route, *catalog, *transport, duration, stop, sleep);
        } catch (const std::exception&) {
            // The watch reports a lost printer only, never its own failures.
        }
        if (!nothingLeft || stop.stop_requested()) {
            return;
        }
        QMetaObject::invokeMethod(qApp, [context, owner, answer = *nothingLeft] {
            if (owner && owner->isVisible()) {
                LostUnattended(*context, owner, answer);
            }
        }, Qt::QueuedConnection);
    });
}

QCoro::Task<> DirectPrintProgress::Lost(UiContext& context, QWidget* owner, bool nothingLeft)
{
    // Built apart: g++ 12 fails on a braced list of answers written into a call inside a coroutine.
    std::vector<DialogAnswer> answers {DialogAnswer {"close", "Закрыть"}};
    co_await Dialogs::Choice(context, owner, "print-lost", "Печать остановлена",
        DirectPrintWording::Lost(nothingLeft), std::move(answers));
}

QCoro::Task<> DirectPrintProgress::Stopped(
    UiContext& context, QWidget* owner, std::int32_t handed, std::int32_t total, ZiverPrintProblem problem)
{
    co_await Dialogs::Message(
        context, owner, DirectPrintWording::Stopped(handed, total, problem), std::nullopt, "Понятно");
}

}
